// A screen: the rows that a builder fills and the encoders of encoder.h
// write in each style. A row says what it shows, not how a style spells
// it: a sequence of segments (the cursor and clear steps, a colour slot,
// the text shown in it, the fill).
#pragma once

#include <cstdint>

#include "common/text.h"
#include "screen/colours.h"

// The rows of a caller's 80 by 25 screen.
constexpr int kMostScreenRows = 25;

enum class SegmentKind : std::uint8_t {
  kCursor,  // to column 1 of the row
  kClear,   // clear the screen
  kColour,  // what follows is shown in `colour`
  kText,    // characters of the row
  kFill,    // the bullet fill: bullets where there is colour, blanks in plain text
};

struct Segment {
  SegmentKind kind = SegmentKind::kText;
  Colour colour = Colour::ResetColour;
  // kText and kFill: where the segment's characters stand in ScreenRow::shown.
  std::uint16_t start = 0;
  std::uint16_t length = 0;
};

struct ScreenRow {
  // The board's longest row, a race row on a bullet row, has 30.
  static constexpr int kMaxSegments = 40;

  int number = 0;  // 1 to kMostScreenRows
  // Every character that the row shows, in order, its fill as blanks: the
  // row as the Text style writes it.
  LineText shown;
  Segment segments[kMaxSegments];
  int segmentCount = 0;
  // Ansi display files usually hold a few rows a line: the Ansi and UTF-8
  // styles place each row with its cursor code and end a line only after
  // the rows that ask for it. Every other style ends every row.
  bool ansiLineEnd = false;
};

struct Screen {
  Screen() = default;
  explicit Screen(int count) : rowCount(count) {}

  int rowCount = 0;                 // at most kMostScreenRows
  ScreenRow rows[kMostScreenRows];  // row 1 is rows[0]
  ScreenRow& Row(int row) { return rows[row - 1]; }
  const ScreenRow& Row(int row) const { return rows[row - 1]; }
};
