// Boards built in memory, encoded into strings.
#pragma once

#include <string>

#include "common/byte_sink.h"
#include "scoreboard/board.h"
#include "screen/encoder.h"

class StringSink final : public ByteSink {
 public:
  std::string bytes;

 private:
  int Take(const char* data, std::size_t length) override {
    bytes.append(data, length);
    return 0;
  }
};

inline std::string RowBytes(OutputStyle style, const BoardLines& lines, int row) {
  StringSink sink;
  EncodeRow(style, lines.Row(row), sink);
  return sink.bytes;
}

inline std::string BoardBytes(OutputStyle style, const BoardLines& lines) {
  StringSink sink;
  EncodeScreen(style, lines.screen, sink);
  return sink.bytes;
}
