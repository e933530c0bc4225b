/*
 * Open lets the path walk find the name, then duplicates a stream the process already has or opens
 * the file in the directory found, and keeps the descriptor only after its checks.
 */
#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/path_walk_posix.h"

namespace platform {

AppendFile::~AppendFile() { Close(); }

int AppendFile::Open(const char* path) {
  Close();
  Found found;
  int error = FindName(path, found);
  if (error != 0) return error;
  int fd = -1;
  if (found.descriptor >= 0) {
    // A copy, so that Close ends the copy and leaves the process's own stream open.
    fd = fcntl(found.descriptor, F_DUPFD_CLOEXEC, 0);
  } else {
    // Without O_NONBLOCK the open could wait on a FIFO that has no reader.
    fd = OpenAt(found.directory, found.name.CStr(),
                O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0666);
    close(found.directory);
  }
  if (fd < 0) return DosError(errno, dos::kAccessDenied);
  struct stat info;
  if (found.descriptor < 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    return cause::kNotRegularFile;
  }
  // Lines added through a second name would land in whatever file that is.
  if (found.descriptor < 0 && info.st_nlink != 1) {
    close(fd);
    return cause::kHardLink;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle_ = fd;
  return 0;
}

int AppendFile::Write(const char* data, std::size_t length) {
  ssize_t written;
  // An interrupted write has written nothing, so repeating it adds no line twice.
  do {
    written = write(static_cast<int>(handle_), data, length);
  } while (written < 0 && errno == EINTR);
  if (written < 0) return DosError(errno, dos::kDiskWriteError);
  // A line cut short would mix with the next writer's.
  return static_cast<std::size_t>(written) == length ? 0 : dos::kDiskWriteError;
}

int AppendFile::Close() {
  int fd = static_cast<int>(handle_);
  // Forgotten before the close, so that a second Close, as from the destructor, cannot close a
  // number since given to another file.
  handle_ = -1;
  return fd < 0 ? 0 : CloseChecked(fd, dos::kDiskWriteError);
}

}  // namespace platform
