// The board file: its name, its creation before any row is built, and the
// rows written in the style's line layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/run_error.h"
#include "platform/files.h"
#include "scoreboard/board.h"
#include "scoreboard/settings.h"

constexpr const char* kBadPath = "The Path you gave is messed up.  Aborting Rankvold.";
// "Could not write in DIRECTORY: the board is written in place."
constexpr const char* kInPlaceStart = "Could not write in ";
constexpr const char* kInPlaceEnd = ": the board is written in place.";

// Where the board goes: a file that replaces the old board when complete,
// or standard output when "/NAME=" was given empty.
struct BoardFile {
  bool toStandardOutput = false;
  PathText name;
  platform::ReplacementFile file;
};

// gameDir + "Rankvold.TXT"/".ANS"/".BBS" (an existing entry of that name
// in another letter case counts), or outputName when one was given.
PathText BoardFileName(const RunSettings& settings);

// The board's bytes: rows with CR LF, five lines in Ansi style. Returns the
// byte count. `buffer` must hold kBoardBytesMax bytes.
constexpr std::size_t kBoardBytesMax = kBoardRows * (LineText::kCapacity + 2);
std::size_t BoardFileBytes(OutputStyle style, const BoardLines& lines, char* buffer);

Outcome CreateBoardFile(const RunSettings& settings, BoardFile& board);
Outcome WriteBoardFile(OutputStyle style, const BoardLines& lines, BoardFile& board);

// Creates the board file, builds the 21 rows, writes them.
Outcome BuildBoard(const RunSettings& settings, std::int32_t turnNumber, const PlayerTable& table);
