// Readers of the host's Error.Log (the turn number) and Score.Log (one line
// of statistics per race).
#pragma once

#include <cstdint>

#include "common/run_error.h"
#include "common/text.h"
#include "common/text_file.h"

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

constexpr const char* kTurnLogMissing = "Could not find the Turn Log to get Turn Number.";
constexpr const char* kErrorLogBroken = "Error.Log is messed up or missing.";
constexpr const char* kScoreLogMissing = "Could not find the Score.Log for processing.";
constexpr const char* kScoreLogBroken = "Score.Log is messed up or missing.";

// gameDir + "Error.Log" and gameDir + "Score.Log".
Outcome ReadTurnNumber(const PathText& gameDir, std::int32_t& turnNumber);
Outcome ReadScoreLog(const PathText& gameDir, PlayerTable& table);

// The same readings over an open log: for tests and fuzzing.
Outcome ReadTurnNumber(TextFileReader& errorLog, std::int32_t& turnNumber);
Outcome ReadScoreLog(TextFileReader& scoreLog, PlayerTable& table);
