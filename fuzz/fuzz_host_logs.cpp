// ReadTurnNumber and ReadScoreLog over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/text_file.h"
#include "gamelogs/host_logs.h"

// Runs both log readers over the same bytes, each with its own source, because reading moves the
// position on. Refusing a log with a message is a fair result; a run-time error, or a successful
// table outside its bounds, aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  {
    MemorySource source(bytes, size);
    TextFileReader reader(source, "Error.Log");
    std::int32_t turn = 0;
    Outcome outcome = ReadTurnNumber(reader, turn);
    if (outcome.kind() == Outcome::Kind::kRuntimeError) std::abort();
  }
  {
    MemorySource source(bytes, size);
    TextFileReader reader(source, "Score.Log");
    PlayerTable table;
    Outcome outcome = ReadScoreLog(reader, table);
    if (outcome.kind() == Outcome::Kind::kRuntimeError) std::abort();
    if (outcome.IsOk()) {
      // The reader tests for the end only after storing a race, so success means at least one.
      if (table.playerCount < 1 || table.playerCount > kPlayerSlots) std::abort();
      for (int i = 0; i < table.playerCount; ++i) {
        const auto& name = table.players[i].name;
        if (name.Length() > 11) std::abort();
        for (std::size_t c = 0; c < name.Length(); ++c) {
          if (name[c] < 32 || name[c] == 127) std::abort();
        }
      }
    }
  }
  return 0;
}
