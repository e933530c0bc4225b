#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/lock.h"
#include "platform/path_walk_posix.h"

namespace platform {

DirectoryLock::~DirectoryLock() {
  // Closing the descriptor releases the lock.
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

int DirectoryLock::Acquire(const char* path) {
  // 0600: the lock is taken by runs of the file's owner and of root alone.
  // One that every user could open, any of them could hold, keeping the
  // night's run out. O_NOFOLLOW: a link put in its place must not make the
  // run create or lock a file elsewhere. O_NONBLOCK: a FIFO there must not
  // hold up the open. O_CLOEXEC: a started program holding the descriptor
  // would keep the lock after the launcher has gone.
  // Its directory is reached by the walk of every other file, with its rule
  // for links; the file itself, whatever it is, is looked at first.
  Found found;
  int error = FindName(path, found, true, false);
  if (error != 0) return error;
  if (found.descriptor >= 0 || (found.exists && !S_ISREG(found.info.st_mode))) {
    if (found.directory >= 0) close(found.directory);
    return cause::kNotRegularFile;
  }
  int fd = OpenAt(found.directory, found.name.CStr(),
                  O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  error = errno;
  close(found.directory);
  if (fd < 0) {
    // ELOOP: a link, refused by O_NOFOLLOW; EISDIR: a directory.
    if (error == ELOOP || error == EISDIR) return cause::kNotRegularFile;
    return DosError(error, dos::kAccessDenied);
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return cause::kNotRegularFile;
  }
  // A POSIX record lock on the whole file, not flock: it is the lock that
  // network file systems (NFS, SMB) carry to the server, so that runs on
  // two machines sharing the door exclude each other too, where flock is
  // local on some systems. Such a lock goes when its process closes any
  // descriptor of the file; this is the only one the launcher opens (open
  // file description locks would not have that pitfall, but are Linux's).
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from 0, length 0: the whole file, however long
  if (fcntl(fd, F_SETLK, &whole) != 0) {
    error = errno;
    close(fd);
    return error == EACCES || error == EAGAIN ? kHeldElsewhere
                                              : DosError(error, dos::kAccessDenied);
  }
  handle_ = fd;
  return 0;
}

}  // namespace platform
