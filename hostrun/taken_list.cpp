/*
 * Moves the game config between the door's name and the launcher's by renaming, never by copying.
 * The caller's `path` and `taken` carry the state from the taking to the giving back, which does
 * nothing while `taken` is false.
 */
#include "hostrun/taken_list.h"

#include "gamelogs/door_files.h"
#include "gamelogs/door_lists.h"
#include "platform/files.h"
#include "platform/text_input.h"

Outcome TakeGameConfig(const PathText& workDir, PathText& path, bool& taken) {
  if (taken || platform::IsReadOnlyFile(path.CStr())) return Outcome::Ok();
  PathText takenPath = LauncherFile(workDir, kTakenGameConfigName);
  int error = platform::RenameFile(path.CStr(), takenPath.CStr());
  if (error != 0) {
    return Outcome::Message(1, kGameConfigMissing, kLogIntoDoor)
        .OpenFailed(path, error, kGameConfigName);
  }
  // Changed only once the rename has succeeded, so that the error above still names the door's
  // file.
  path = takenPath;
  taken = true;
  return Outcome::Ok();
}

void GiveBackGameConfig(const PathText& workDir, const PathText& path, bool taken) {
  if (!taken) return;
  PathText doorName = InWorkDir(workDir, kGameConfigName);
  platform::TextInput newer(kGameConfigName);
  if (newer.Open(doorName, Outcome::Message(1, kGameConfigMissing)).IsOk()) return;
  platform::RenameFile(path.CStr(), LauncherFile(workDir, kGameConfigName).CStr());
}
