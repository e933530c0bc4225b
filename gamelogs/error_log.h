// The host's Error.Log as both programs read it: the turn number on its
// fourth line. The board shows it; the launcher names a game's backup by
// it and checks that the host advanced it.
#pragma once

#include <cstdint>

#include "common/number.h"
#include "common/run_error.h"
#include "common/text.h"
#include "common/text_file.h"

constexpr const char* kTurnLogMissing = "Could not find the Turn Log to get Turn Number.";
constexpr const char* kErrorLogBroken = "Error.Log is messed up or missing.";

// The number in the widest window of `line` from the 1-based `column` that
// converts, trying the widths `widest` down to 1.
ParsedNumber ShrinkingWindow(const LineText& line, int column, int widest);

// gameDir + "Error.Log" (found in any letter case): gameDir ends in the
// path separator. Run as root, it is read as the game directory's owner
// (platform::ReadAs), as is Score.Log.
Outcome ReadTurnNumber(const PathText& gameDir, std::int32_t& turnNumber);

// The same reading over an open log: for tests and fuzzing.
Outcome ReadTurnNumber(TextFileReader& errorLog, std::int32_t& turnNumber);
