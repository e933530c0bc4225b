// The 21 rows of the scoreboard: a pure function of the settings, the turn
// and the race table.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "scoreboard/host_logs.h"
#include "scoreboard/settings.h"

constexpr int kBoardRows = 21;

struct BoardLines {
  LineText rows[kBoardRows];  // row 1 is rows[0]
  LineText& Row(int row) { return rows[row - 1]; }
  const LineText& Row(int row) const { return rows[row - 1]; }
};

// Rows 1 to 14: top border, title, column titles, race rows, dead-player rows.
void BuildHeadingAndRaceRows(OutputStyle style, std::int32_t gameNumber, std::int32_t turnNumber,
                             const PlayerTable& table, BoardLines& lines);
// Rows 15 to 21: totals, section title, leaders, fill rows, bottom edge.
void BuildTotalsAndLeaders(OutputStyle style, const PlayerTable& table, BoardLines& lines);

// The percentage of `value` in `total`, rounded half up, right-aligned in
// `width` and with its zeros shown as O.
Text<255> PercentText(std::int32_t value, std::int32_t total, long width);

// All 21 rows, built in order.
BoardLines BuildBoardLines(const RunSettings& settings, std::int32_t turnNumber,
                           const PlayerTable& table);
