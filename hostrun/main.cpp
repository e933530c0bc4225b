// dailyhost: the nightly host launcher. Run in the door's directory by the
// board's nightly event, it starts the computer player and the host of
// every game due today, then deletes the list of pending games.
#include <cstdint>

#include "common/standard_options.h"
#include "common/version.h"
#include "hostrun/door_config.h"
#include "hostrun/game_run.h"
#include "hostrun/work_dir.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/lock.h"

namespace {

// What --help prints: what the launcher reads, starts and deletes, and how
// it ends.
const char* const kHelp[] = {
    "Usage: dailyhost [--help | --version]",
    "",
    "Runs tonight's VGA Planets games of the HKTD! door. Start it in the door",
    "directory, once a day; it takes no other arguments and asks nothing.",
    "",
    "Reads, in the current directory:",
    "  KTDDOOR.CFG   line 3: the number of games (at most 30 are run)",
    "  KTDPGFS.DAT   line n: the computer player's arguments for game n",
    "  GAMENAME.CFG  line n: game n's weekdays, the last 7 characters, Sunday",
    "                first; a 1 makes the game due on that day",
    "Starts, for each game due today, one after the other, waiting for each:",
    "  CPLAYER.EXE   with the words of the game's KTDPGFS.DAT line; not when",
    "                the line ends in /",
    "  HOST.EXE      with the game directory, such as /srv/bbs/hktd/GAME1",
    "Deletes KTDPGFS.DAT at the end: the door writes it anew.",
    "",
    "Exit codes:",
    "  0     the run is complete; a program that could not be started shows",
    "        Dos Error #N (2 missing, 5 not executable) and the run goes on",
    "  1     KTDDOOR.CFG, KTDPGFS.DAT or GAMENAME.CFG is missing, another",
    "        dailyhost run holds the directory, or its lock file .dailyhost-lock",
    "        cannot be made or locked: nothing was started",
    "  106   a number in KTDDOOR.CFG is malformed: nothing was started",
    "  other a read, or the final delete of KTDPGFS.DAT, failed: the DOS error",
    "        number (5: KTDPGFS.DAT is read-only), reported on standard output",
    "Messages go to standard error. The manual: man dailyhost, man 5 rankvold.",
};

int WriteVersion() {
  LineText line("dailyhost ");
  line.Append(kProjectVersion);
  return platform::WriteOutputLine(line);
}

Outcome RunLauncher(platform::DirectoryLock& lock) {
  int dayOfWeek = platform::LocalNow().weekday;
  PathText workDir;
  Outcome outcome = ReadWorkDir(workDir);
  if (outcome.IsOk()) outcome = LockWorkDir(workDir, lock);
  DoorConfig config;
  std::int16_t gamesToRun = 0;
  if (outcome.IsOk()) outcome = ReadDoorConfig(workDir, config, gamesToRun);
  if (outcome.IsOk()) outcome = RunDueGames(workDir, dayOfWeek, gamesToRun);
  // Only a run that got through the games deletes the list, failed starts
  // or not.
  if (outcome.IsOk()) outcome = DeleteGameConfig(workDir);
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetUpConsole();
  // The launcher has no arguments of its own; any other is ignored.
  switch (FindStandardOption(argc - 1, argv + 1)) {
    case StandardOption::kHelp:
      return platform::WriteOutputLines(kHelp, sizeof kHelp / sizeof kHelp[0]);
    case StandardOption::kVersion:
      return WriteVersion();
    case StandardOption::kNone:
      break;
  }
  // Held until the launcher has written its last line and exits.
  platform::DirectoryLock lock;
  return platform::EndRun(RunLauncher(lock));
}
