#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/lock.h"

namespace platform {

DirectoryLock::~DirectoryLock() {
  // Closing the descriptor releases the lock.
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

int DirectoryLock::Acquire(const char* directory) {
  int fd;
  do {
    // O_CLOEXEC: a started program holding the descriptor would keep the
    // lock after the launcher has gone.
    fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosError(errno, dos::kPathNotFound);
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? kHeldElsewhere : DosError(error, dos::kAccessDenied);
  }
  handle_ = fd;
  return 0;
}

}  // namespace platform
