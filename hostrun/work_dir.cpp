#include "hostrun/work_dir.h"

#include "platform/console.h"
#include "platform/files.h"

Outcome ReadWorkDir(PathText& workDir) {
  int error = platform::CurrentDirectory(workDir);
  if (error == 0 && workDir.Length() > kWorkDirMax) error = dos::kPathNotFound;
  if (error != 0) return Outcome::RuntimeError(error, "current directory");
  return Outcome::Ok();
}

Outcome LockWorkDir(const PathText& workDir, platform::DirectoryLock& lock) {
  int error = lock.Acquire(workDir.CStr());
  if (error == platform::DirectoryLock::kHeldElsewhere) return Outcome::Message(1, kRunInProgress);
  // A directory that cannot be locked at all (flock unsupported on a
  // network mount, a directory that may not be listed) still gets its
  // nightly run: stopping would skip every game, so say so and go on.
  if (error != 0) platform::WriteConsoleLine(kRunUnlocked);
  return Outcome::Ok();
}

PathText InWorkDir(const PathText& workDir, const char* name) {
  // Plain concatenation: the root directory already ends in the separator
  // and then gives two in a row, which the system takes as one.
  PathText path(workDir);
  path.Append(platform::kPathSeparator);
  path.Append(name);
  return platform::FindIgnoringCase(path);
}
