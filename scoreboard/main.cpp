// rankvold: turns a game's host logs into the framed scoreboard file.
#include "common/standard_options.h"
#include "common/version.h"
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

// The help screen's lines as plain text on standard output, without
// clearing, cursor codes or colours, so that it can go through a pager.
int WriteHelp() {
  const char* const banner[] = {kHelpBanner1, kHelpBanner2, ""};
  int error = platform::WriteOutputLines(banner, 3);
  if (error == 0) error = platform::WriteOutputLines(kHelpLines, 18);
  if (error == 0) error = platform::WriteOutputLines(kHelpOptionLines, 3);
  return error;
}

int WriteVersion() {
  LineText line("rankvold ");
  line.Append(kProjectVersion);
  return platform::WriteOutputLine(line);
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetUpConsole();
  platform::ReadProgramArguments(argc, argv);
  // Asked for by the user, answered before the start-up lines: a version
  // is all that --version prints.
  switch (FindStandardOption(argc - 1, argv + 1)) {
    case StandardOption::kHelp:
      return WriteHelp();
    case StandardOption::kVersion:
      return WriteVersion();
    case StandardOption::kNone:
      break;
  }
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
