// The reader of the host's Score.Log (one line of statistics per race);
// Error.Log's, which the launcher reads too, is in gamelogs/error_log.h.
#pragma once

#include <cstdint>

#include "common/run_error.h"
#include "common/text.h"
#include "common/text_file.h"
#include "gamelogs/error_log.h"

struct PlayerRecord {
  Text<20> name;
  std::int32_t score = 0;
  std::int32_t planets = 0;
  std::int32_t starbases = 0;
  std::int32_t capitalShips = 0;
  std::int32_t freighters = 0;
};

constexpr int kPlayerSlots = 11;

struct PlayerTable {
  PlayerRecord players[kPlayerSlots];  // slot 1 is players[0]
  int playerCount = 0;
};

constexpr const char* kScoreLogMissing = "Could not find the Score.Log for processing.";
constexpr const char* kScoreLogBroken = "Score.Log is messed up or missing.";

// gameDir + "Score.Log"; Error.Log is read by gamelogs/error_log.h.
Outcome ReadScoreLog(const PathText& gameDir, PlayerTable& table);

// The same reading over an open log: for tests and fuzzing.
Outcome ReadScoreLog(TextFileReader& scoreLog, PlayerTable& table);
