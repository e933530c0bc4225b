// Shared by the POSIX implementations only.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "common/run_error.h"
#include "platform/errors.h"

namespace platform {

// Writes all bytes, resuming after interruptions and partial writes.
// Returns 0 or the DOS number of the failure.
inline int WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return DosError(errno, dos::kDiskWriteError);
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace platform
