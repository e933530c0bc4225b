// dailyhost: the nightly host launcher. Run in the door's directory by the
// board's nightly event, it starts the computer player and the host of
// every game due today, then deletes the list of pending games.
#include <cstdint>

#include "hostrun/door_config.h"
#include "hostrun/game_run.h"
#include "hostrun/work_dir.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/lock.h"

namespace {

Outcome RunLauncher(platform::DirectoryLock& lock) {
  int dayOfWeek = platform::TodayWeekday();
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

int main() {
  platform::SetUpConsole();
  // Held until the launcher has written its last line and exits.
  platform::DirectoryLock lock;
  return platform::EndRun(RunLauncher(lock));
}
