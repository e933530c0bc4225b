#include "hostrun/work_dir.h"

#include "gamelogs/door_files.h"
#include "platform/path_walk.h"

Outcome ReadWorkDir(PathText& workDir) {
  int error = platform::CurrentDirectory(workDir);
  if (error == 0 && workDir.Length() > kWorkDirMax) error = dos::kPathNotFound;
  if (error != 0) return Outcome::RuntimeError(error, "current directory");
  return Outcome::Ok();
}

Outcome LockWorkDir(const PathText& workDir, platform::DirectoryLock& lock) {
  // The one name as spelt, never another entry in another letter case:
  // every run must lock the same file.
  PathText lockFile = LauncherFile(workDir, kLockFileName);
  int error = lock.Acquire(lockFile.CStr());
  if (error == platform::DirectoryLock::kHeldElsewhere) return Outcome::Message(1, kRunInProgress);
  // Going on without the lock could host a game twice at once.
  if (error != 0)
    return Outcome::Message(1, kCannotLock).OpenFailed(lockFile, error, kLockFileName);
  return Outcome::Ok();
}
