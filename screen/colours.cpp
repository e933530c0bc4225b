/*
 * Looks up the codes of a style and colour slot in fixed tables and builds the cursor code from a
 * row number; the enum values index the tables, so table order must follow Colour and OutputStyle.
 */
#include "screen/colours.h"

#include "common/number.h"

namespace {

int StyleIndex(OutputStyle style) {
  int index = static_cast<int>(style);
  // kAnsi (2) gives column 1; kUtf8 (4) is out of range and gives column 0, the empty Text codes.
  return index >= 1 && index <= 3 ? index - 1 : 0;
}

}  // namespace

const char* ClearCodes(OutputStyle style) {
  static const char* const kClearCodes[3] = {"", "\x1b[2J", "@CLS@@NOPAUSE@"};
  return kClearCodes[StyleIndex(style)];
}

const char* Colours(OutputStyle style, Colour slot) {
  static const char* const kColours[11][3] = {
      {"", "\x1b[0m", "@07@"},       {"", "\x1b[0;30;44m", "@10@"}, {"", "\x1b[1;34;44m", "@19@"},
      {"", "\x1b[1;31;44m", "@1C@"}, {"", "\x1b[1;33;44m", "@1E@"}, {"", "\x1b[0;32;44m", "@12@"},
      {"", "\x1b[0;31;44m", "@14@"}, {"", "\x1b[0;37;44m", "@17@"}, {"", "\x1b[1;35;44m", "@1D@"},
      {"", "\x1b[1;36;44m", "@1B@"}, {"", "\x1b[1;32;44m", "@1A@"},
  };
  return kColours[static_cast<int>(slot)][StyleIndex(style)];
}

int ColourAttribute(Colour slot) {
  // The WildCat! column above, as numbers.
  static const int kAttributes[11] = {0x07, 0x10, 0x19, 0x1C, 0x1E, 0x12,
                                      0x14, 0x17, 0x1D, 0x1B, 0x1A};
  // YellowOnBlue, slot 4, gives 0x1E: background 1, foreground 14.
  return kAttributes[static_cast<int>(slot)];
}

Text<10> CursorCode(OutputStyle style, int row) {
  Text<10> code;
  // WildCat shares the ANSI cursor sequence; row 25 takes 7 of the 10 characters.
  if (style == OutputStyle::kAnsi || style == OutputStyle::kWildCat) {
    code.Append("\x1b[").Append(NumberText(row)).Append(";1H");
  }
  return code;
}
