// The SAUCE record that ANSI viewers and board programs (ENiGMA, Synchronet,
// ansilove) read for a board's width, height and font: the end-of-file byte
// 26, then 128 bytes after the board.
#pragma once

#include <cstddef>

#include "common/byte_sink.h"
#include "platform/clock.h"
#include "scoreboard/board.h"
#include "screen/output_style.h"

// Only the Text and Ansi boards take one; the others are no character
// files that a viewer would read it for.
bool TakesSauce(OutputStyle style);

constexpr std::size_t kSauceRecordSize = 128;

// `boardSize` is the count of the board's bytes before the record.
void PutSauce(OutputStyle style, const BoardLines& lines, const platform::LocalTime& date,
              std::size_t boardSize, ByteSink& sink);
