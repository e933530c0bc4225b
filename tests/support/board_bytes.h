// Boards built in memory, encoded into strings.
#pragma once

#include <string>

#include "scoreboard/board.h"
#include "screen/encoder.h"
#include "tests/support/string_sink.h"

// Goes through EncodeRow for a single row, without the rest of the screen.
inline std::string RowBytes(OutputStyle style, const BoardLines& lines, int row) {
  StringSink sink;
  EncodeRow(style, lines.Row(row), sink);
  return sink.bytes;
}

// Hands the underlying screen to EncodeScreen, so all its rows are encoded together.
inline std::string BoardBytes(OutputStyle style, const BoardLines& lines) {
  StringSink sink;
  EncodeScreen(style, lines.screen, sink);
  return sink.bytes;
}
