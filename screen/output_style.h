// The styles that a screen is written in.
#pragma once

#include <cstdint>

// The three original styles, then the encodings of the same screen for
// today's board programs and the web. kNone and kJson (the board's data,
// written beside the encoders) are no encodings: no encoder is given them.
enum class OutputStyle : std::uint8_t {
  kNone = 0,
  kText = 1,
  kAnsi = 2,
  kWildCat = 3,
  kUtf8 = 4,  // the Ansi screen in UTF-8
  kSync = 5,  // Synchronet Ctrl-A codes
  kPipe = 6,  // Mystic and WWIV pipe codes
  kHtml = 7,  // the body of a web page
  kJson = 8,  // the race table and totals as data
};
