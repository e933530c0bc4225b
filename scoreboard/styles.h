// The three board styles and the text transforms the rows are built with.
// Every difference between the styles lives in these tables and in
// CursorCode; in Text style all of them are empty.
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

enum class Colour {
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

const char* ClearCodes(OutputStyle style);
const char* Colours(OutputStyle style, Colour slot);
// Index 1 to 11.
const char* RankNames(int index);

Text<10> CursorCode(OutputStyle style, int row);
Text<255> PadBlanks(long width, const Text<255>& text);
Text<255> ReplaceChar(OutputStyle style, long keep, const Text<255>& text, char from, char to);
// Every digit zero becomes the letter O; no colour code is added.
Text<255> ZeroToO(const Text<255>& text);
