#include "hostrun/work_dir.h"

#include "platform/files.h"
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
  if (error != 0) return Outcome::Message(1, kCannotLock).WithDetail(lockFile, error);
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

PathText LauncherFile(const PathText& workDir, const char* name) {
  PathText path(workDir);
  path.Append(platform::kPathSeparator);
  return path.Append(name);
}
