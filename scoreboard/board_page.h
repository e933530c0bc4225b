// The web page of the board: its head, the board's rows, and below them
// the history section when a history is kept.
#pragma once

#include "common/byte_sink.h"
#include "scoreboard/board.h"
#include "scoreboard/history.h"

void WriteBoardPage(const BoardLines& lines, const History* history, ByteSink& sink);
