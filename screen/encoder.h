// The encoders: a screen of screen.h written as the bytes of a style. Each
// style spells the same segments its own way, so every style shows the
// same rows, characters and colours; only the codes differ.
#pragma once

#include "common/byte_sink.h"
#include "screen/output_style.h"
#include "screen/screen.h"

// The screen's rows in `style` (kText to kHtml), with the style's line
// ends. In kHtml it is the page's <pre> element: html_page.h writes what
// stands around it.
void EncodeScreen(OutputStyle style, const Screen& screen, ByteSink& sink);
// One row without its line end.
void EncodeRow(OutputStyle style, const ScreenRow& row, ByteSink& sink);
