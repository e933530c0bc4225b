// dailyhost: the nightly host launcher. Run in the door's directory by the
// board's nightly event, it starts the computer player and the host of
// every game due today, then deletes the list of pending games.
#include <cstdint>

#include "common/number.h"
#include "common/version.h"
#include "gamelogs/door_config.h"
#include "hostrun/dry_run.h"
#include "hostrun/game_run.h"
#include "hostrun/journal.h"
#include "hostrun/night.h"
#include "hostrun/night_log.h"
#include "hostrun/options.h"
#include "hostrun/work_dir.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/help_words.h"
#include "platform/lock.h"
#include "platform/process.h"
#include "platform/start_up.h"

namespace {

// What --help prints: what the launcher reads, starts and deletes, its
// options, and how it ends.
const char* const kHelp[] = {
    "Usage: dailyhost [--dry-run [--day=DAY]] [--log=FILE] [--time-limit=TIME]",
    "                 [--backup=N] [--quiet] | --help | --version",
    "",
    "Runs tonight's VGA Planets games of the HKTD! door. Start it in the door",
    "directory, once a day; it needs no argument and asks nothing.",
    "",
    "Reads, in the current directory:",
    "  KTDDOOR.CFG   line 3: the number of games (at most 30 are run)",
    platform::kHelpComputerPlayerListLine,
    "  GAMENAME.CFG  line n: game n's weekdays, the last 7 characters, Sunday",
    "                first; a 1 makes the game due on that day",
    "Starts, for each game due today, one after the other, waiting for each:",
    platform::kHelpComputerPlayerLines[0],
    platform::kHelpComputerPlayerLines[1],
    platform::kHelpHostLine,
    "Deletes KTDPGFS.DAT at the end: the door writes it anew. A game hosted",
    "today already (the journal .dailyhost-journal) is not hosted again.",
    "",
    "Options:",
    "  --dry-run           show what a run would start, game by game; start,",
    "                      change and lock nothing",
    "  --day=DAY           with --dry-run: for DAY (sat or Saturday) instead",
    "  --log=FILE          add a line for every event of the run to FILE",
    "  --time-limit=TIME   end a program that runs longer (90m, 2h, 600s)",
    "  --backup=N          copy each game directory first, keeping N copies",
    "  --quiet             say only what went wrong: no line for a game not due",
    "                      or hosted already; what the programs write goes only",
    "                      into the --log FILE",
    "",
    "Exit codes:",
    "  0     the run is complete and every program it started ended with 0",
    "  1     KTDDOOR.CFG, KTDPGFS.DAT or GAMENAME.CFG cannot be read, another",
    "        dailyhost run holds the directory, its lock file .dailyhost-lock",
    "        or the --log file cannot be opened: nothing was started",
    "  64    an argument was refused: nothing was read or started",
    "  75    the run is complete, but a program could not be started (Dos",
    platform::kHelpProgramEndedLine,
    "  106   a number in KTDDOOR.CFG is malformed: nothing was started",
    "  other a read, or the final delete of KTDPGFS.DAT, failed: the DOS error",
    "        number (5: KTDPGFS.DAT is read-only), reported on standard output",
    platform::kHelpStopLines[0],
    platform::kHelpStopLines[1],
    platform::kHelpLauncherManualLine,
};

Outcome PreviewLauncher(Night& night, Journal& journal) {
  Outcome outcome = ReadWorkDir(night.workDir);
  DoorConfig config;
  std::int16_t gamesToRun = 0;
  if (outcome.IsOk()) outcome = ReadDoorConfig(night.workDir, config, gamesToRun);
  if (outcome.IsOk()) outcome = journal.Read(night.workDir, night.started);
  if (outcome.IsOk()) outcome = PreviewNight(night, gamesToRun);
  return outcome;
}

// Apart, as the other steps before the night: their frames lie where the
// night's will, and are given back before it (see RunLauncher).
[[gnu::noinline]] void LogStart(const Night& night) {
  LogText started("start: dailyhost ");
  started.Append(kProjectVersion).Append(" in ").Append(night.workDir);
  night.log->Write(started.Append(" on ").Append(WeekdayName(night.dayOfWeek)));
}

Outcome RunLauncher(Night& night, Journal& journal, platform::DirectoryLock& lock) {
  Outcome outcome = ReadWorkDir(night.workDir);
  if (outcome.IsOk()) outcome = LockWorkDir(night.workDir, lock);
  LogStart(night);
  DoorConfig config;
  std::int16_t gamesToRun = 0;
  if (outcome.IsOk()) outcome = ReadDoorConfig(night.workDir, config, gamesToRun);
  if (outcome.IsOk()) {
    LogText line("games to run: ");
    night.log->Write(line.Append(NumberText(gamesToRun < 0 ? 0 : gamesToRun)));
    outcome = journal.Read(night.workDir, night.started);
  }
  if (outcome.IsOk()) outcome = journal.Prune();
  // The night holds its frames while its programs run: laid out over
  // pages that nothing else has left behind.
  platform::ReleaseUnusedStack();
  if (outcome.IsOk()) outcome = RunNight(night, gamesToRun);
  return outcome;
}

// The log's last line: how the run ended and what it did.
void LogEnd(const Night& night, const Outcome& outcome, int exitCode) {
  LogText line("end: exit code ");
  line.Append(NumberText(exitCode));
  if (outcome.kind() == Outcome::Kind::kMessage) {
    line.Append(" (").Append(outcome.Line(0));
    if (outcome.HasDetail()) line.Append(' ').Append(outcome.Where()).Append(": ");
    if (outcome.HasDetail()) line.Append(outcome.Reason());
    line.Append(')');
  } else if (outcome.kind() == Outcome::Kind::kRuntimeError) {
    line.Append(" (").Append(RuntimeErrorReport(outcome)).Append(')');
  }
  // Games and programs apart: a game has two programs, and a guard that
  // failed counts as one of them.
  line.Append("; ").Append(NumberText(night.gamesDue));
  line.Append(night.gamesDue == 1 ? " game due, " : " games due, ");
  line.Append(NumberText(night.gamesHosted)).Append(" hosted, ");
  line.Append(NumberText(night.gamesDue - night.gamesHosted)).Append(" failed; ");
  line.Append(NumberText(night.programsFailed));
  line.Append(night.programsFailed == 1 ? " program failed" : " programs failed");
  if (night.stopped) line.Append("; stopped");
  night.log->Write(line);
}

}  // namespace

int main(int argc, char** argv) {
  switch (platform::StartUp(argc, argv)) {
    case StandardOption::kHelp:
      return platform::WriteOutputLines(kHelp, sizeof kHelp / sizeof kHelp[0]);
    case StandardOption::kVersion:
      return platform::WriteVersion("dailyhost");
    case StandardOption::kNone:
      break;
  }
  Night night;
  LineText problem;
  if (!ParseLauncherOptions(argc - 1, argv + 1, night.options, problem)) {
    platform::WriteConsoleLine(problem);
    platform::WriteConsoleLine(kLauncherUsage);
    return kUsageExitCode;
  }
  night.started = platform::LocalNow();
  night.dayOfWeek = night.options.day >= 0 ? night.options.day : night.started.weekday;
  NightLog log;
  Journal journal;
  night.log = &log;
  night.journal = &journal;
  if (night.options.dryRun) return platform::EndRun(PreviewLauncher(night, journal));

  // From here on a stop request waits for the running program.
  platform::HoldStopRequests();
  Outcome outcome = log.Open(night.options.logFile);
  if (!outcome.IsOk()) return platform::EndRun(outcome);
  // Held until the launcher has written its last line and exits.
  platform::DirectoryLock lock;
  outcome = RunLauncher(night, journal, lock);
  int exitCode = platform::EndRun(outcome);
  if (exitCode == 0 && night.programsFailed > 0) exitCode = kSomeProgramFailed;
  // The log says how the run really ends.
  if (night.stopped) exitCode = platform::ExitCodeOfStop(platform::StopRequested());
  LogEnd(night, outcome, exitCode);
  if (night.stopped) platform::EndAsRequested(platform::StopRequested());
  return exitCode;
}
