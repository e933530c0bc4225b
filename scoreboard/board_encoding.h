// The encoders: the one board of board.h written as the bytes of a style.
// Each style spells the same segments its own way, so every style shows
// the same rows, characters and colours; only the codes differ.
#pragma once

#include "common/byte_sink.h"
#include "scoreboard/board.h"
#include "scoreboard/settings.h"

class History;

// The 21 rows in `style`, with the style's line ends; a page shows the
// history below the board when there is one.
void EncodeBoard(OutputStyle style, const BoardLines& lines, ByteSink& sink,
                 const History* history = nullptr);
// One row without its line end.
void EncodeRow(OutputStyle style, const BoardRow& row, ByteSink& sink);
