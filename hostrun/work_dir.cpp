#include "hostrun/work_dir.h"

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
  if (error != 0) return Outcome::RuntimeError(error, "lock of the door directory");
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
