// ReadDoorConfig over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/text_file.h"
#include "gamelogs/door_config.h"

// Parses the input from memory and aborts unless success gives gameCount capped at 30 and failure
// gives exit code 106, the malformed number.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource source(reinterpret_cast<const char*>(data), size);
  TextFileReader reader(source, "KTDDOOR.CFG");
  DoorConfig config;
  std::int16_t gamesToRun = 0;
  Outcome outcome = ReadDoorConfig(reader, config, gamesToRun);
  if (outcome.IsOk()) {
    // Only the top is capped: 40 gives 30, while -5 stays -5.
    if (gamesToRun > kMostGamesToRun ||
        gamesToRun != (config.gameCount < 30 ? config.gameCount : 30)) {
      std::abort();
    }
  } else if (outcome.ExitCode() != 106) {
    std::abort();  // memory never fails; only a malformed number stops it
  }
  return 0;
}
