#include "platform/replacement_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/number.h"
#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/path_walk_posix.h"
#include "platform/posix_io.h"
#include "platform/temporary_name.h"

namespace platform {

namespace {

// --- Temporary files that a signal must not leave behind ---------------------

constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Room for the temporaries of every file a run may be replacing at once.
struct Pending {
  volatile sig_atomic_t armed;
  int directory;
  char name[32];
};
Pending pending[4];
bool handlersInstalled = false;

extern "C" void RemovePendingAndEnd(int signalNumber) {
  for (Pending& slot : pending) {
    if (slot.armed) unlinkat(slot.directory, slot.name, 0);
  }
  // The signal's own ending, as if no handler had been there.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// Keeps the signals away while a temporary's slot changes.
class CleanupSignalsBlocked {
 public:
  CleanupSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int number : kCleanupSignals) sigaddset(&blocked, number);
    sigprocmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~CleanupSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
  CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// A signal that the caller ignores (nohup) stays ignored, and one that
// something else handles stays with it.
void InstallCleanupHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  struct sigaction action = {};
  action.sa_handler = RemovePendingAndEnd;
  sigemptyset(&action.sa_mask);
  for (int number : kCleanupSignals) sigaddset(&action.sa_mask, number);
  for (int number : kCleanupSignals) {
    struct sigaction current;
    if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      sigaction(number, &action, nullptr);
    }
  }
}

// The temporaries of runs that ended without removing theirs (kill -9, a
// crash): only our own regular files, of processes that are gone.
void RemoveAbandonedTemporaries(int directory) {
  int list = OpenAt(directory, ".", O_RDONLY | O_DIRECTORY);
  if (list < 0) return;
  ForEachEntry(list, [directory](const char* name) {
    long pid = 0;
    if (!IsTemporaryName(name, pid) || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
      return;
    }
    struct stat info;
    if (fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid()) {
      unlinkat(directory, name, 0);
    }
  });
}

// The board's new mode, and for root its owner, from the file it replaces
// (`hadOld`: mode, owner, group).
int CopyModeAndOwner(int fd, bool hadOld, mode_t mode, uid_t owner, gid_t group) {
  if (!hadOld) {
    mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, 0666 & ~mask) == 0 ? 0 : DosError(errno, dos::kAccessDenied);
  }
  // The owner first: a change of owner may clear the set-ID bits.
  if (geteuid() == 0 && fchown(fd, owner, group) != 0) return DosError(errno, dos::kAccessDenied);
  if (fchmod(fd, mode & 07777) != 0) return DosError(errno, dos::kAccessDenied);
  return 0;
}

}  // namespace

ReplacementFile::~ReplacementFile() { Abandon(); }

void ReplacementFile::Abandon() {
  int fd = static_cast<int>(handle_);
  int directory = static_cast<int>(directoryHandle_);
  CloseQuietly(fd);
  if (kind_ == Kind::kTemporary) {
    CleanupSignalsBlocked blocked;
    unlinkat(directory, temporary_.CStr(), 0);
    if (pending_ >= 0) pending[pending_].armed = 0;
  }
  CloseQuietly(directory);
  handle_ = -1;
  directoryHandle_ = -1;
  kind_ = Kind::kNone;
  pending_ = -1;
  written_ = 0;
  temporary_.Clear();
}

int ReplacementFile::Create(const char* path, const ReplacementFile* like) {
  Abandon();
  hadOld_ = false;
  Found found;
  int error = FindName(path, found);
  if (error != 0) return error;
  directory_ = found.directoryName;
  if (found.descriptor >= 0) {
    // The descriptor itself, sharing its offset and its append mode.
    int fd = fcntl(found.descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return DosError(errno, dos::kAccessDenied);
    handle_ = fd;
    kind_ = Kind::kDirect;
    return 0;
  }
  int directory = found.directory;
  directoryHandle_ = directory;
  target_ = found.name;

  // The old file, opened again without following a link and taken only if
  // it is still the one that was found.
  int old = -1;
  if (found.exists) {
    if (S_ISREG(found.info.st_mode) && (found.info.st_mode & 0222) == 0) return dos::kAccessDenied;
    // Non-blocking, so that a FIFO nobody reads fails instead of hanging.
    old = OpenAt(directory, target_.CStr(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (old < 0) return DosError(errno, dos::kAccessDenied);
    struct stat now;
    if (fstat(old, &now) != 0 || !SameFile(now, found.info)) {
      close(old);
      return dos::kAccessDenied;
    }
    found.info = now;
    if (!S_ISREG(found.info.st_mode)) {
      // Left non-blocking: a reader that stops reading must not hold the
      // write for ever (WriteMakingProgress).
      handle_ = old;
      kind_ = Kind::kDirect;
      return 0;
    }
  }

  RemoveAbandonedTemporaries(directory);
  // Named by the process, so that no two runs share one; mkstemp would do
  // but costs a quarter of the program's resident memory.
  int fd = -1;
  error = 0;
  {
    CleanupSignalsBlocked blocked;
    InstallCleanupHandlers();
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      temporary_ = kTemporaryPrefix;
      temporary_.Append(NumberText(getpid())).Append('-').Append(NumberText(attempt));
      fd = OpenAt(directory, temporary_.CStr(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY, 0600);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) {
      handle_ = fd;
      kind_ = Kind::kTemporary;
      for (int slot = 0; slot < static_cast<int>(sizeof pending / sizeof pending[0]); ++slot) {
        if (!pending[slot].armed) {
          pending[slot].directory = directory;
          std::memcpy(pending[slot].name, temporary_.CStr(), temporary_.Length() + 1);
          pending[slot].armed = 1;
          pending_ = slot;
          break;
        }
      }
    } else {
      error = errno;
      temporary_.Clear();
    }
  }
  if (fd < 0) {
    if (old >= 0 && (error == EACCES || error == EPERM)) {
      // A file that may be written in a directory that may not: written
      // over in place, as there is no other way to replace it, and not
      // emptied first, so that readers keep seeing the old bytes until the
      // new ones are there. Not through a second name, which could be any
      // other file of the same owner's.
      if (found.info.st_nlink != 1) {
        close(old);
        return cause::kHardLink;
      }
      handle_ = old;
      kind_ = Kind::kInPlace;
      return 0;
    }
    if (old >= 0) close(old);
    return DosError(error, dos::kPathNotFound);
  }
  if (old >= 0) close(old);
  if (found.exists) {
    hadOld_ = true;
    mode_ = found.info.st_mode;
    owner_ = found.info.st_uid;
    group_ = found.info.st_gid;
  }
  const ReplacementFile& from = like != nullptr ? *like : *this;
  error = CopyModeAndOwner(fd, from.hadOld_, static_cast<mode_t>(from.mode_),
                           static_cast<uid_t>(from.owner_), static_cast<gid_t>(from.group_));
  if (error != 0) Abandon();
  return error;
}

namespace {

// Writes all bytes to a pipe, a device or a descriptor of the process's own
// streams, failing when it is not ready for the next piece (at most
// PIPE_BUF bytes: for a pipe, a free page) within kNoProgressSeconds. A
// descriptor of those streams stays blocking, as it is shared with other
// processes: it is given no more than a pipe takes at once when ready.
int WriteMakingProgress(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    pollfd ready = {fd, POLLOUT, 0};
    int count = poll(&ready, 1, kNoProgressSeconds * 1000);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return DosError(errno, dos::kDiskWriteError);
    if (count == 0) return cause::kNoProgress;
    ssize_t written = write(fd, data, length > PIPE_BUF ? PIPE_BUF : length);
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written < 0) return DosError(errno, dos::kDiskWriteError);
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

int ReplacementFile::Write(const char* data, std::size_t length) {
  int fd = static_cast<int>(handle_);
  int error =
      kind_ == Kind::kDirect ? WriteMakingProgress(fd, data, length) : WriteAll(fd, data, length);
  if (error == 0) written_ += length;
  return error;
}

int ReplacementFile::Commit() {
  int fd = static_cast<int>(handle_);
  handle_ = -1;
  int error = 0;
  if (kind_ == Kind::kInPlace && ftruncate(fd, static_cast<off_t>(written_)) != 0) {
    error = DosError(errno, dos::kDiskWriteError);
  }
  // On the disk before the rename: not even a crash may leave an empty
  // board under the board's name.
  if (error == 0 && kind_ != Kind::kDirect && fsync(fd) != 0 && errno != EINVAL) {
    error = DosError(errno, dos::kDiskWriteError);
  }
  int closed = CloseChecked(fd, dos::kDiskWriteError);
  if (error == 0) error = closed;
  if (error == 0 && kind_ == Kind::kTemporary) {
    int directory = static_cast<int>(directoryHandle_);
    CleanupSignalsBlocked blocked;
    if (renameat(directory, temporary_.CStr(), directory, target_.CStr()) != 0) {
      error = DosError(errno, dos::kDiskWriteError);
    } else {
      if (pending_ >= 0) pending[pending_].armed = 0;
      kind_ = Kind::kNone;
    }
  }
  Abandon();
  return error;
}

}  // namespace platform
