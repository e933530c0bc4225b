// KTDDOOR.CFG, the configuration of the game door: ten values, one a line.
// The launcher needs only the number of games set up in the door; the other
// values are read so that every value comes from its own line, and a
// malformed number stops the run wherever it stands.
#pragma once

#include <cstdint>

#include "common/run_error.h"
#include "common/text.h"
#include "common/text_file.h"

// What the values other than gameCount mean is the door program's affair;
// their names say only which line they come from.
struct DoorConfig {
  std::int32_t number1 = 0;
  Text<4> text2;
  std::int16_t gameCount = 0;
  std::int16_t number4 = 0;
  Text<3> text5;
  std::int16_t number6 = 0;
  std::int16_t number7 = 0;
  Text<75> text8;
  Text<10> text9;
  Text<15> text10;
};

// No more games than this are run in one night, whatever the door says.
constexpr std::int16_t kMostGamesToRun = 30;

constexpr const char* kDoorConfigMissing = "Could not find the KTD Config File to get Information.";

// Reads workDir's KTDDOOR.CFG into `config` and fixes gamesToRun, the
// number of games the night's run walks through: gameCount, at most 30.
Outcome ReadDoorConfig(const PathText& workDir, DoorConfig& config, std::int16_t& gamesToRun);

// The same reading over an open file: for tests and fuzzing.
Outcome ReadDoorConfig(TextFileReader& reader, DoorConfig& config, std::int16_t& gamesToRun);
