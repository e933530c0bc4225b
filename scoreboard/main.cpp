// rankvold: turns a game's host logs into the framed scoreboard file.
#include "gamelogs/host_logs.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/start_up.h"
#include "scoreboard/board.h"
#include "scoreboard/board_file.h"
#include "scoreboard/history.h"
#include "scoreboard/overview_file.h"
#include "scoreboard/sauce.h"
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
  if (error == 0) error = platform::WriteOutputLines(kHelpOptionLines, kHelpOptionLineCount);
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  // Asked for by the user, answered before the start-up lines: a version
  // is all that --version prints.
  switch (platform::StartUp(argc, argv)) {
    case StandardOption::kHelp:
      return WriteHelp();
    case StandardOption::kVersion:
      return platform::WriteVersion("rankvold");
    case StandardOption::kNone:
      break;
  }
  // Read before the start-up lines, which /QUIET leaves out.
  RunSettings settings = ParseCommandLine(argc - 1, argv + 1);
  if (!settings.quiet) {
    platform::ClearConsole();
    platform::WriteConsoleLine("");
    platform::WriteConsoleLine("Processing.. Please wait..");
  }
  if (argc <= 1) return ShowHelp();
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '\0' && !IsOption(argv[i])) {
      platform::WriteConsoleLine(UnknownParameterLine(argv[i]));
    }
  }
  if (settings.severalStyles) platform::WriteConsoleLine(SeveralStylesLine(settings.styleOption));
  if (settings.style == OutputStyle::kNone) {
    // A misspelt style would otherwise leave an old board in place unseen,
    // and a cron line would see success.
    platform::WriteConsoleLine(kNoStyleGiven);
    return 1;
  }
  if (settings.doorGiven) return platform::EndRun(WriteOverview(settings, platform::LocalNow()));
  // The clock is read only for the record that is dated: reading the time
  // zone costs the C library a heap allocation.
  platform::LocalTime today;
  if (settings.sauce && TakesSauce(settings.style)) today = platform::LocalNow();

  std::int32_t turnNumber = 0;
  PlayerTable table;
  Outcome outcome = ReadTurnNumber(settings.gameDir, turnNumber);
  if (outcome.IsOk()) outcome = ReadScoreLog(settings.gameDir, table);
  if (outcome.IsOk() && settings.sort) SortByScore(table);
  // Recorded before the board is built, which shows it; a history that
  // cannot be kept still leaves the board written, then ends the run. In
  // zero-filled memory that a run without /HIST never touches.
  static constinit History history;
  bool historyUsable = false;
  Outcome recorded = Outcome::Ok();
  if (outcome.IsOk() && settings.history) {
    recorded = RecordHistory(settings.gameDir, turnNumber, table, history, historyUsable);
    // Out of descriptors: the board could not be written either.
    if (recorded.kind() == Outcome::Kind::kRuntimeError) outcome = recorded;
  }
  if (outcome.IsOk()) {
    outcome = BuildBoard(settings, turnNumber, table, today, historyUsable ? &history : nullptr);
  }
  if (outcome.IsOk()) outcome = recorded;
  return platform::EndRun(outcome, GameDirHint(settings, outcome).CStr());
}
