/*
 * Reads an entry's last write time with lstat, so a link is reported as itself and not regular; on
 * failure the caller's FileTime stays unchanged.
 */
#include "platform/file_times.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/run_error.h"
#include "platform/errors.h"

namespace platform {

int LastWritten(const char* path, FileTime& time) {
  struct stat info {};
  if (lstat(path, &info) != 0) return DosError(errno, dos::kFileNotFound);
  time.regular = S_ISREG(info.st_mode);
  time.secondsSinceEpoch = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  time.nanoseconds = static_cast<std::int32_t>(info.st_mtim.tv_nsec);
  return 0;
}

}  // namespace platform
