// The colour slots of the board and the codes of the three original styles.
// The board's rows name slots (board.h); the encoders (board_encoding.h)
// spell them: Text with nothing, Ansi and WildCat with the tables here,
// the other styles from each slot's PC text attribute.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "scoreboard/settings.h"

// Code page 437 characters of the frame and the bullet fill.
namespace cp437 {
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kVertical = static_cast<char>(179);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);
constexpr char kBullet = static_cast<char>(249);
}  // namespace cp437

enum class Colour : std::uint8_t {
  ResetColour,
  BlackOnBlue,
  BrightBlueOnBlue,
  BrightRedOnBlue,
  YellowOnBlue,
  GreenOnBlue,
  RedOnBlue,
  GreyOnBlue,
  BrightMagentaOnBlue,
  BrightCyanOnBlue,
  BrightGreenOnBlue,
};

// The codes of Text, Ansi and WildCat: empty in Text style; any other
// style reads as Text here.
const char* ClearCodes(OutputStyle style);
const char* Colours(OutputStyle style, Colour slot);
Text<10> CursorCode(OutputStyle style, int row);

// The slot as a PC text attribute: background 0 to 7 in the high nibble,
// foreground 0 to 15 in the low one (0 black, 1 blue, ... 7 light grey,
// 8 to 15 their bright forms). ResetColour is the DOS normal, grey on black.
int ColourAttribute(Colour slot);

// Index 1 to 11.
const char* RankNames(int index);

Text<255> PadBlanks(long width, const Text<255>& text);
// Every digit zero becomes the letter O; no colour code is added.
Text<255> ZeroToO(const Text<255>& text);
