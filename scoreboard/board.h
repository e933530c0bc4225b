// The 21 rows of the scoreboard: a pure function of the settings, the turn
// and the race table, built as a screen (screen/screen.h) that the
// encoders write in each style.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "gamelogs/host_logs.h"
#include "scoreboard/settings.h"
#include "screen/screen.h"

constexpr int kBoardRows = 21;

struct BoardLines {
  std::int32_t gameNumber = 1;  // the title's, for the files that name it
  std::int32_t turnNumber = 0;
  Screen screen = Screen(kBoardRows);
  ScreenRow& Row(int row) { return screen.Row(row); }
  const ScreenRow& Row(int row) const { return screen.Row(row); }
};

// "VGA Planets Game N Turn M": the page's title and the SAUCE record's.
Text<64> BoardTitle(const BoardLines& lines);

// Rows 1 to 14: top border, title, column titles, race rows, dead-player rows.
void BuildHeadingAndRaceRows(std::int32_t gameNumber, std::int32_t turnNumber,
                             const PlayerTable& table, BoardLines& lines);
// Rows 15 to 21: totals, section title, leaders, fill rows, bottom edge.
void BuildTotalsAndLeaders(const PlayerTable& table, BoardLines& lines);

// /SORT: the races in score order, highest first; equal scores keep
// their order in Score.Log. The board, the data and the history then
// follow it, as they follow the log's order without it.
void SortByScore(PlayerTable& table);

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
