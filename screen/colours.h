// The colour slots of a screen and the codes of the three original styles.
// A screen's rows name slots (screen.h); the encoders (encoder.h) spell
// them: Text with nothing, Ansi and WildCat with the tables here, the
// other styles from each slot's PC text attribute.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "screen/output_style.h"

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
