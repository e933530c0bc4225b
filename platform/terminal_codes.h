// The ANSI/VT sequences of the console operations, which POSIX terminals
// and Windows consoles in virtual-terminal mode both understand.
#pragma once

#include "common/number.h"
#include "common/text.h"

namespace platform::terminal {

inline Text<32> Clear() { return "\x1b[2J\x1b[H"; }

// Column and row count from 1.
inline Text<32> PlaceCursor(int column, int row) {
  Text<32> sequence("\x1b[");
  sequence.Append(NumberText(row)).Append(';').Append(NumberText(column)).Append('H');
  return sequence;
}

// The text palette counts blue, green, cyan, red; ANSI counts red, green,
// yellow, blue.
inline int AnsiColour(int paletteIndex) {
  static const int kAnsiOfPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPalette[paletteIndex & 7];
}

inline Text<32> SetColours(int foreground, int background) {
  Text<32> sequence("\x1b[");
  sequence.Append(foreground >= 8 ? "1;" : "22;");
  sequence.Append(NumberText(30 + AnsiColour(foreground))).Append(';');
  sequence.Append(NumberText(40 + AnsiColour(background))).Append('m');
  return sequence;
}

inline Text<32> RestoreColours() { return "\x1b[0m"; }

}  // namespace platform::terminal
