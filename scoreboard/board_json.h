// The board's data for a web page or a bot: the race table, the totals and
// the leaders' percentages, written beside the encoders rather than through
// them. The layout is in rankvold(5).
#pragma once

#include "common/byte_sink.h"
#include "gamelogs/host_logs.h"
#include "scoreboard/board.h"
#include "scoreboard/history.h"

// With a history, "changes" and "history" follow the leaders.
void WriteBoardJson(const BoardLines& lines, const PlayerTable& table, const History* history,
                    ByteSink& sink);
