// The 21 rows of the scoreboard: a pure function of the settings, the turn
// and the race table. A row says what it shows, not how a style spells it:
// a sequence of segments (a colour slot, the text shown in it, the cursor
// and clear steps), which the encoders of board_encoding.h turn into the
// bytes of each style.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "scoreboard/host_logs.h"
#include "scoreboard/settings.h"
#include "scoreboard/styles.h"

constexpr int kBoardRows = 21;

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
  // kText and kFill: where the segment's characters stand in BoardRow::shown.
  std::uint16_t start = 0;
  std::uint16_t length = 0;
};

struct BoardRow {
  // The longest row, a race row on a bullet row, has 30.
  static constexpr int kMaxSegments = 40;

  int number = 0;  // 1 to 21
  // Every character that the row shows, in order, its fill as blanks: the
  // row as the Text style writes it.
  LineText shown;
  Segment segments[kMaxSegments];
  int segmentCount = 0;
};

struct BoardLines {
  std::int32_t gameNumber = 1;  // the title's, for the encodings that name it
  std::int32_t turnNumber = 0;
  BoardRow rows[kBoardRows];  // row 1 is rows[0]
  BoardRow& Row(int row) { return rows[row - 1]; }
  const BoardRow& Row(int row) const { return rows[row - 1]; }
};

// Rows 1 to 14: top border, title, column titles, race rows, dead-player rows.
void BuildHeadingAndRaceRows(std::int32_t gameNumber, std::int32_t turnNumber,
                             const PlayerTable& table, BoardLines& lines);
// Rows 15 to 21: totals, section title, leaders, fill rows, bottom edge.
void BuildTotalsAndLeaders(const PlayerTable& table, BoardLines& lines);

// The races that the board shows: the table's, at most 11.
int ShownRaces(const PlayerTable& table);

// A race's name as every style shows it: its first 11 characters, with
// each character that a board program could take for a code ("@", "|",
// "%", control bytes) shown as "?".
LineText ShownName(const PlayerRecord& race);

// The sums of planets, starbases, capital ships and freighters over the
// races, wrapping like the host's own counters rather than overflowing.
struct BoardTotals {
  std::int32_t values[4] = {0, 0, 0, 0};
};
BoardTotals TotalsOf(const PlayerTable& table);

// The percentage of `value` in `total`, rounded half up; 0 when either is 0.
std::int64_t Percentage(std::int32_t value, std::int32_t total);
// The same, right-aligned in `width` and with its zeros shown as O; a
// negative share that rounds to 0 shows as "-O".
Text<255> PercentText(std::int32_t value, std::int32_t total, long width);

// All 21 rows, built in order.
BoardLines BuildBoardLines(const RunSettings& settings, std::int32_t turnNumber,
                           const PlayerTable& table);
