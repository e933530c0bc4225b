#include "screen/html_page.h"

#include <cstring>

#include "common/number.h"

void PutPageHead(const PageHead& head, ByteSink& sink) {
  sink.Put(
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n"
      "<title>");
  PutHtmlText(head.title, std::strlen(head.title), sink);
  sink.Put(
      "</title>\n"
      "<style>\n"
      "body { background: #000; color: #aaa; margin: 1em; }\n"
      "h1 { margin: 0 0 0.5em; font: bold 1.2em \"DejaVu Sans\", Verdana, sans-serif; "
      "color: #fff; }\n"
      // 80 columns of a monospace font are at most 49 em wide: a narrower
      // window, a phone's, gets the screen in smaller type rather than a
      // page that scrolls sideways.
      "pre.board { margin: 0; font-family: \"DejaVu Sans Mono\", Consolas, \"Courier New\", "
      "monospace; line-height: 1.17; font-size: min(1em, calc((100vw - 2em) / 49)); }\n");
  // The VGA text palette, numbered as the PC's text attribute numbers it.
  static const char* const kPalette[16] = {
      "#000", "#00a", "#0a0", "#0aa", "#a00", "#a0a", "#a50", "#aaa",
      "#555", "#55f", "#5f5", "#5ff", "#f55", "#f5f", "#ff5", "#fff",
  };
  for (int i = 0; i < 16; ++i) {
    sink.Put(".f");
    sink.Put(NumberText(i));
    sink.Put(" { color: ");
    sink.Put(kPalette[i]);
    sink.Put("; }\n");
  }
  for (int i = 0; i < 8; ++i) {
    sink.Put(".b");
    sink.Put(NumberText(i));
    sink.Put(" { background: ");
    sink.Put(kPalette[i]);
    sink.Put("; }\n");
  }
  sink.Put(head.styleRules);
  sink.Put(
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<h1>");
  PutHtmlText(head.title, std::strlen(head.title), sink);
  sink.Put("</h1>\n");
}

void PutPageEnd(ByteSink& sink) { sink.Put("</body>\n</html>\n"); }

void PutHtmlText(const char* text, std::size_t length, ByteSink& sink) {
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '&') {
      sink.Put("&amp;");
    } else if (c == '<') {
      sink.Put("&lt;");
    } else if (c == '>') {
      sink.Put("&gt;");
    } else if (c == '"') {
      sink.Put("&quot;");
    } else {
      sink.Put(c);
    }
  }
}
