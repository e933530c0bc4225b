// What stands around a screen on a web page: the head, with the colour
// classes that the page's screen uses (encoder.h, kHtml), and the end.
#pragma once

#include <cstddef>

#include "common/byte_sink.h"
#include "common/text.h"

struct PageHead {
  const char* title = "";
  // The rules of what the page shows besides its screens, inside <style>.
  const char* styleRules = "";
};

// From the document type to the opening <body> tag and the page's one
// heading, its title.
void PutPageHead(const PageHead& head, ByteSink& sink);
// The closing </body> and </html> tags.
void PutPageEnd(ByteSink& sink);

// Text as the content of an element or a quoted attribute.
void PutHtmlText(const char* text, std::size_t length, ByteSink& sink);
template <std::size_t N>
void PutHtmlText(const Text<N>& text, ByteSink& sink) {
  PutHtmlText(text.Data(), text.Length(), sink);
}
