// rankvold: turns a game's host logs into the framed scoreboard file.
#include "platform/arguments.h"
#include "platform/console.h"
#include "scoreboard/board_file.h"
#include "scoreboard/host_logs.h"
#include "scoreboard/settings.h"

namespace {

int ShowHelp() {
  platform::ClearConsole();
  platform::SetConsoleColours(2, 0);
  platform::PlaceCursor(17, 2);
  platform::WriteConsoleLine(kHelpBanner1);
  platform::PlaceCursor(13, 3);
  platform::WriteConsoleLine(kHelpBanner2);
  platform::WriteConsoleLine("");
  platform::RestoreConsoleColours();
  for (const char* line : kHelpLines) platform::WriteConsoleLine(line);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  platform::ReadProgramArguments(argc, argv);
  platform::ClearConsole();
  platform::WriteConsoleLine("");
  platform::WriteConsoleLine("Processing.. Please wait..");
  if (argc <= 1) return ShowHelp();
  RunSettings settings = ParseCommandLine(argc - 1, argv + 1);
  if (settings.style == OutputStyle::kNone) return 0;

  std::int32_t turnNumber = 0;
  PlayerTable table;
  Outcome outcome = ReadTurnNumber(settings.gameDir, turnNumber);
  if (outcome.IsOk()) outcome = ReadScoreLog(settings.gameDir, table);
  if (outcome.IsOk()) outcome = BuildBoard(settings, turnNumber, table);
  return platform::EndRun(outcome);
}
