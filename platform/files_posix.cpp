#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/number.h"
#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/posix_io.h"
#include "platform/temporary_name.h"

// Logs grow past 2 GiB: a 32-bit build opens them with 64-bit offsets only.
static_assert(sizeof(off_t) == 8, "build with -D_FILE_OFFSET_BITS=64");

namespace platform {

namespace {

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int CloseChecked(int fd, int fallback) {
  if (close(fd) != 0 && errno != EINTR) return DosError(errno, fallback);
  return 0;
}

// Splits at the last '/': the directory to search ("." when none) and the
// position where the last component starts.
std::size_t LastComponent(const PathText& path) {
  std::size_t start = path.Length();
  while (start > 0 && path[start - 1] != '/') --start;
  return start;
}

bool EqualIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a);
    unsigned char y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// Calls `visit` with the name of every entry of the open directory `fd`,
// and closes it.
template <typename Visit>
void ForEachEntry(int fd, Visit visit) {
#ifdef __linux__
  // getdents64 reads the directory into our own buffer; opendir would
  // allocate one.
  alignas(8) char entries[8192];
  for (;;) {
    long count = syscall(SYS_getdents64, fd, entries, sizeof entries);
    if (count <= 0) break;
    for (long offset = 0; offset < count;) {
      struct Entry {
        unsigned long long inode;
        long long next;
        unsigned short length;
        unsigned char type;
        char name[1];
      };
      const auto* entry = reinterpret_cast<const Entry*>(entries + offset);
      visit(entry->name);
      offset += entry->length;
    }
  }
  close(fd);
#else
  DIR* directory = fdopendir(fd);
  if (directory == nullptr) {
    close(fd);
    return;
  }
  while (const struct dirent* entry = readdir(directory)) visit(entry->d_name);
  closedir(directory);
#endif
}

}  // namespace

const char kPathSeparator = '/';

int CurrentDirectory(PathText& directory) {
  char name[PathText::kCapacity + 1];
  if (getcwd(name, sizeof name) == nullptr) return DosError(errno, dos::kPathNotFound);
  directory = name;
  return 0;
}

InputFile::~InputFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

int InputFile::Open(const char* path) {
  // Non-blocking, so that a FIFO in a log's place does not hang the run
  // waiting for a writer; reads block again once it is open.
  int fd = OpenRetrying(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return DosError(errno, dos::kDiskReadError);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Only a regular file ends: a device, a FIFO or a directory in a file's
  // place could be read forever or not at all.
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return cause::kNotRegularFile;
  }
  handle_ = fd;
  return 0;
}

int InputFile::Read(char* buffer, std::size_t capacity, std::size_t& got) {
  got = 0;
  for (;;) {
    ssize_t count = read(static_cast<int>(handle_), buffer, capacity);
    if (count >= 0) {
      got = static_cast<std::size_t>(count);
      return 0;
    }
    if (errno != EINTR) return DosError(errno, dos::kDiskReadError);
  }
}

int InputFile::Close() {
  int fd = static_cast<int>(handle_);
  handle_ = -1;
  return fd < 0 ? 0 : CloseChecked(fd, dos::kDiskReadError);
}

PathText FindIgnoringCase(const PathText& path) {
  struct stat info;
  if (lstat(path.CStr(), &info) == 0 || errno != ENOENT) return path;
  std::size_t nameStart = LastComponent(path);
  PathText directory = nameStart == 0 ? PathText(".") : PathText(path.Data(), nameStart);
  const char* name = path.CStr() + nameStart;
  int fd = OpenRetrying(directory.CStr(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return path;
  PathText found = path;
  int matches = 0;
  ForEachEntry(fd, [&](const char* entry) {
    if (EqualIgnoringCase(entry, name)) {
      ++matches;
      found = PathText(path.Data(), nameStart);
      found.Append(entry);
    }
  });
  return matches == 1 ? found : path;
}

int DeleteFile(const char* path) {
  struct stat info;
  if (lstat(path, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0) {
    return dos::kAccessDenied;
  }
  if (unlink(path) != 0) return DosError(errno, dos::kAccessDenied);
  return 0;
}

// --- Replacing a file --------------------------------------------------------

namespace {

using NameText = Text<255>;  // one component of a path, as long as systems take one

constexpr int kLinkHops = 40;  // as the system's own limit

int OpenAt(int directory, const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = openat(directory, name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void CloseQuietly(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Decimal digits only, at most nine of them; -1 otherwise.
int SmallNumber(const char* text, std::size_t length) {
  if (length == 0 || length > 9) return -1;
  int value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The descriptor that a name of the process's own streams stands for, or
// -1. Resolving such a name would find whatever the descriptor is connected
// to (a redirected log, say) and replace it.
int DescriptorNamed(const char* path) {
  if (std::strcmp(path, "/dev/stdout") == 0) return 1;
  if (std::strcmp(path, "/dev/stderr") == 0) return 2;
  static const char* const kPrefixes[] = {"/dev/fd/", "/proc/self/fd/"};
  for (const char* prefix : kPrefixes) {
    std::size_t length = std::strlen(prefix);
    if (std::strncmp(path, prefix, length) == 0) {
      return SmallNumber(path + length, std::strlen(path + length));
    }
  }
  return -1;
}

// Whether the directory `fd` is this process's own /proc/PID/fd, however
// it was reached.
bool IsOwnDescriptorDirectory(int fd) {
  struct stat directory;
  struct stat own;
  return fstat(fd, &directory) == 0 && stat("/proc/self/fd", &own) == 0 && SameFile(directory, own);
}

void AppendComponent(PathText& path, const NameText& name) {
  if (path.Empty() || path[path.Length() - 1] != '/') path.Append('/');
  path.Append(name);
}

// `path` without its last component. Every component of it is a real
// directory, links having been replaced by their targets, so ".." may be
// taken away textually.
void RemoveComponent(PathText& path) {
  std::size_t start = path.Length();
  while (start > 0 && path[start - 1] != '/') --start;
  const char* last = path.CStr() + start;
  if (path.Empty() || std::strcmp(last, "..") == 0 || std::strcmp(last, ".") == 0) {
    AppendComponent(path, "..");
    return;
  }
  if (start == 0) {
    path = ".";
  } else {
    path = PathText(path.Data(), start == 1 ? 1 : start - 1);
  }
}

// What the one look at a name found.
struct Found {
  int directory = -1;  // the directory that holds the last component
  NameText name;       // the last component
  PathText directoryName;
  int descriptor = -1;  // a stream's or descriptor's number, when the name is one
  bool exists = false;
  struct stat info = {};  // the entry itself, link not followed, when it exists
};

// Walks `path` from "/" or the current directory one component at a time,
// directories opened without following links. A link is read through the
// descriptor of the link itself, so that its owner and its target are one
// look; its target takes its place in what remains of the path.
int FindName(const char* path, Found& found, bool directoryAllowed = false) {
  PathText rest(path);
  if (rest.Cut() || rest.Empty()) return dos::kPathNotFound;
  bool absolute = rest[0] == '/';
  int directory = OpenAt(AT_FDCWD, absolute ? "/" : ".", O_PATH | O_DIRECTORY);
  if (directory < 0) return DosError(errno, dos::kPathNotFound);
  if (absolute || CurrentDirectory(found.directoryName) != 0) {
    found.directoryName = absolute ? "/" : ".";
  }
  int hops = 0;
  std::size_t at = 0;
  for (;;) {
    if (at == 0 && rest[0] == '/') {
      found.descriptor = DescriptorNamed(rest.CStr());
      if (found.descriptor >= 0) {
        close(directory);
        return 0;
      }
    }
    while (at < rest.Length() && rest[at] == '/') ++at;
    std::size_t end = at;
    while (end < rest.Length() && rest[end] != '/') ++end;
    if (end == at) {
      // The path ends in a directory.
      close(directory);
      return dos::kAccessDenied;
    }
    if (end - at > NameText::kCapacity) {
      close(directory);
      return dos::kPathNotFound;
    }
    NameText name(rest.Data() + at, end - at);
    bool last = end == rest.Length();
    at = end;
    if (name == ".") continue;
    if (name == "..") {
      int parent = OpenAt(directory, "..", O_PATH | O_DIRECTORY);
      close(directory);
      if (parent < 0) return DosError(errno, dos::kPathNotFound);
      directory = parent;
      RemoveComponent(found.directoryName);
      continue;
    }
    int entry = OpenAt(directory, name.CStr(), O_PATH | O_NOFOLLOW);
    if (entry < 0) {
      int error = errno;
      if (error == ENOENT && last) {
        found.directory = directory;
        found.name = name;
        return 0;
      }
      close(directory);
      return error == ENOENT ? dos::kPathNotFound : DosError(error, dos::kPathNotFound);
    }
    struct stat info;
    if (fstat(entry, &info) != 0) {
      int error = errno;
      close(entry);
      close(directory);
      return DosError(error, dos::kPathNotFound);
    }
    if (S_ISDIR(info.st_mode) && last && directoryAllowed) {
      close(entry);
      found.directory = directory;
      found.name = name;
      found.exists = true;
      found.info = info;
      return 0;
    }
    if (S_ISDIR(info.st_mode)) {
      close(directory);
      directory = entry;
      AppendComponent(found.directoryName, name);
      continue;
    }
    if (S_ISLNK(info.st_mode)) {
      int number = SmallNumber(name.Data(), name.Length());
      if (last && number >= 0 && IsOwnDescriptorDirectory(directory)) {
        close(entry);
        close(directory);
        found.descriptor = number;
        return 0;
      }
      if (info.st_uid != geteuid() && info.st_uid != 0) {
        close(entry);
        close(directory);
        return cause::kForeignLink;
      }
      char target[PathText::kCapacity + 1];
      ssize_t length = ++hops > kLinkHops ? -1 : readlinkat(entry, "", target, sizeof target);
      close(entry);
      if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
        close(directory);
        return dos::kPathNotFound;
      }
      PathText spliced(target, static_cast<std::size_t>(length));
      spliced.Append(rest.Data() + at, rest.Length() - at);
      if (spliced.Cut()) {
        close(directory);
        return dos::kPathNotFound;
      }
      rest = spliced;
      at = 0;
      if (target[0] == '/') {
        close(directory);
        directory = OpenAt(AT_FDCWD, "/", O_PATH | O_DIRECTORY);
        if (directory < 0) return DosError(errno, dos::kPathNotFound);
        found.directoryName = "/";
      }
      continue;
    }
    close(entry);
    if (!last) {
      close(directory);
      return dos::kPathNotFound;
    }
    found.directory = directory;
    found.name = name;
    found.exists = true;
    found.info = info;
    return 0;
  }
}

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

// The board's new mode, and for root its owner, from the file it replaces.
int CopyModeAndOwner(int fd, const Found& found) {
  if (!found.exists) {
    mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, 0666 & ~mask) == 0 ? 0 : DosError(errno, dos::kAccessDenied);
  }
  // The owner first: a change of owner may clear the set-ID bits.
  if (geteuid() == 0 && fchown(fd, found.info.st_uid, found.info.st_gid) != 0) {
    return DosError(errno, dos::kAccessDenied);
  }
  if (fchmod(fd, found.info.st_mode & 07777) != 0) return DosError(errno, dos::kAccessDenied);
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

int ReplacementFile::Create(const char* path) {
  Abandon();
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
      // new ones are there.
      handle_ = old;
      kind_ = Kind::kInPlace;
      return 0;
    }
    if (old >= 0) close(old);
    return DosError(error, dos::kPathNotFound);
  }
  if (old >= 0) close(old);
  error = CopyModeAndOwner(fd, found);
  if (error != 0) Abandon();
  return error;
}

bool IsReadOnlyFile(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

int RenameFile(const char* from, const char* to) {
  return rename(from, to) == 0 ? 0 : DosError(errno, dos::kAccessDenied);
}

AppendFile::~AppendFile() { Close(); }

int AppendFile::Open(const char* path) {
  Close();
  Found found;
  int error = FindName(path, found);
  if (error != 0) return error;
  int fd = -1;
  if (found.descriptor >= 0) {
    fd = fcntl(found.descriptor, F_DUPFD_CLOEXEC, 0);
  } else {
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
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle_ = fd;
  return 0;
}

int AppendFile::Write(const char* data, std::size_t length) {
  ssize_t written;
  do {
    written = write(static_cast<int>(handle_), data, length);
  } while (written < 0 && errno == EINTR);
  if (written < 0) return DosError(errno, dos::kDiskWriteError);
  // A line cut short would mix with the next writer's.
  return static_cast<std::size_t>(written) == length ? 0 : dos::kDiskWriteError;
}

int AppendFile::Close() {
  int fd = static_cast<int>(handle_);
  handle_ = -1;
  return fd < 0 ? 0 : CloseChecked(fd, dos::kDiskWriteError);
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

// --- Copies of a directory ---------------------------------------------------

namespace {

// The names a copy is made under, and an old copy of the same name moved
// to while it is replaced. The launcher's lock keeps a second run out, so
// one of them found at the start was left by a stopped run.
constexpr const char* kCopyTemporary = ".dailyhost-copy";
constexpr const char* kCopyReplaced = ".dailyhost-replaced";

// How deep missing folders above a copy are made: the backup folder and the
// game's folder in it.
constexpr int kFoldersMade = 2;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A folder's or file's mode, and for root its owner, from `like`; the owner
// first, as a change of owner may clear the set-ID bits.
int TakeModeAndOwner(int fd, const struct stat& like) {
  if (geteuid() == 0 && fchown(fd, like.st_uid, like.st_gid) != 0) {
    return DosError(errno, dos::kAccessDenied);
  }
  if (fchmod(fd, like.st_mode & 07777) != 0) return DosError(errno, dos::kAccessDenied);
  return 0;
}

// Opens the folder at `path`, making it with `like`'s mode when it is
// missing, and its parent too when `depth` allows.
int OpenFolderMaking(const char* path, const struct stat& like, int depth, int& fd) {
  fd = -1;
  Found found;
  int error = FindName(path, found, true);
  if (error == dos::kPathNotFound && depth > 1) {
    PathText parent(path);
    std::size_t start = LastComponent(parent);
    if (start <= 1) return error;
    parent = PathText(parent.Data(), start - 1);
    int parentFd = -1;
    error = OpenFolderMaking(parent.CStr(), like, depth - 1, parentFd);
    if (error != 0) return error;
    close(parentFd);
    error = FindName(path, found, true);
  }
  if (error != 0) return error;
  if (found.descriptor >= 0) return cause::kNotRegularFile;
  if (!found.exists) {
    if (mkdirat(found.directory, found.name.CStr(), 0700) != 0 && errno != EEXIST) {
      error = DosError(errno, dos::kAccessDenied);
      close(found.directory);
      return error;
    }
    fd = OpenAt(found.directory, found.name.CStr(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    close(found.directory);
    if (fd < 0) return DosError(errno, dos::kAccessDenied);
    error = TakeModeAndOwner(fd, like);
    if (error != 0) CloseQuietly(fd);
    return error;
  }
  if (!S_ISDIR(found.info.st_mode)) {
    close(found.directory);
    return dos::kAccessDenied;
  }
  fd = OpenAt(found.directory, found.name.CStr(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  close(found.directory);
  if (fd < 0) return DosError(errno, dos::kAccessDenied);
  struct stat now;
  if (fstat(fd, &now) != 0 || !SameFile(now, found.info)) {
    CloseQuietly(fd);
    return dos::kAccessDenied;
  }
  return 0;
}

// Removes the folder `name` of `parent` with the files in it; none there
// is no failure. A folder of its own inside is removed when empty.
int RemoveCopy(int parent, const char* name) {
  int fd = OpenAt(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? 0 : DosError(errno, dos::kAccessDenied);
  // A copy of a read-only game is a read-only folder: made writable to
  // empty it, which its owner may.
  fchmod(fd, 0700);
  // Removing entries while reading the folder may hide some from the read:
  // passes until one removes nothing.
  for (int pass = 0; pass < 8; ++pass) {
    bool removedAny = false;
    int list = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (list < 0) break;
    lseek(list, 0, SEEK_SET);
    ForEachEntry(list, [&](const char* entry) {
      if (IsDotOrDotDot(entry)) return;
      if (unlinkat(fd, entry, 0) == 0 || unlinkat(fd, entry, AT_REMOVEDIR) == 0) {
        removedAny = true;
      }
    });
    if (!removedAny) break;
  }
  close(fd);
  if (unlinkat(parent, name, AT_REMOVEDIR) != 0) return DosError(errno, dos::kAccessDenied);
  return 0;
}

// Copies the entry `name` of `source` into `copy` when it is a regular
// file, with its mode, times and (root) owner; `copied` says whether it was.
int CopyOneFile(int source, const char* name, int copy, bool& copied) {
  copied = false;
  int in = OpenAt(source, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (in < 0) {
    // A link (ELOOP) is no regular file of the game: left out.
    return errno == ELOOP || errno == ENXIO ? 0 : DosError(errno, dos::kDiskReadError);
  }
  struct stat info;
  if (fstat(in, &info) != 0) {
    int error = DosError(errno, dos::kDiskReadError);
    close(in);
    return error;
  }
  if (!S_ISREG(info.st_mode)) {
    close(in);
    return 0;
  }
  fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
  int out = OpenAt(copy, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
  if (out < 0) {
    int error = DosError(errno, dos::kAccessDenied);
    close(in);
    return error;
  }
  char buffer[16384];
  int error = 0;
  for (;;) {
    ssize_t count = read(in, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) error = DosError(errno, dos::kDiskReadError);
    if (count <= 0) break;
    error = WriteAll(out, buffer, static_cast<std::size_t>(count));
    if (error != 0) break;
  }
  close(in);
  if (error == 0) error = TakeModeAndOwner(out, info);
  struct timespec times[2] = {info.st_atim, info.st_mtim};
  if (error == 0 && futimens(out, times) != 0) error = DosError(errno, dos::kAccessDenied);
  if (error == 0 && fsync(out) != 0 && errno != EINVAL) {
    error = DosError(errno, dos::kDiskWriteError);
  }
  int closed = CloseChecked(out, dos::kDiskWriteError);
  if (error == 0) error = closed;
  copied = error == 0;
  return error;
}

// Fills the open folder `copy` from `source`.
int CopyFiles(int source, int copy, int& files) {
  int list = fcntl(source, F_DUPFD_CLOEXEC, 0);
  if (list < 0) return DosError(errno, dos::kDiskReadError);
  int error = 0;
  ForEachEntry(list, [&](const char* entry) {
    if (error != 0 || IsDotOrDotDot(entry)) return;
    bool copied = false;
    error = CopyOneFile(source, entry, copy, copied);
    if (copied) ++files;
  });
  return error;
}

}  // namespace

int CopyDirectoryFiles(const char* from, const char* into, const char* name, int& files) {
  files = 0;
  int source = OpenRetrying(from, O_RDONLY | O_DIRECTORY);
  if (source < 0) return DosError(errno, dos::kPathNotFound);
  struct stat like;
  if (fstat(source, &like) != 0) {
    int error = DosError(errno, dos::kPathNotFound);
    close(source);
    return error;
  }
  int target = -1;
  int error = OpenFolderMaking(into, like, kFoldersMade, target);
  if (error != 0) {
    close(source);
    return error;
  }
  // What a stopped run left.
  RemoveCopy(target, kCopyTemporary);
  RemoveCopy(target, kCopyReplaced);
  int copy = -1;
  if (mkdirat(target, kCopyTemporary, 0700) != 0) {
    error = DosError(errno, dos::kAccessDenied);
  } else {
    copy = OpenAt(target, kCopyTemporary, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (copy < 0) error = DosError(errno, dos::kAccessDenied);
  }
  if (error == 0) error = CopyFiles(source, copy, files);
  // The folder's mode last: a read-only one could not have been filled.
  if (error == 0) error = TakeModeAndOwner(copy, like);
  if (error == 0 && fsync(copy) != 0 && errno != EINVAL) {
    error = DosError(errno, dos::kDiskWriteError);
  }
  CloseQuietly(copy);
  close(source);
  if (error == 0) {
    struct stat old;
    bool replacing = fstatat(target, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && renameat(target, name, target, kCopyReplaced) != 0) {
      error = DosError(errno, dos::kAccessDenied);
    }
    if (error == 0 && renameat(target, kCopyTemporary, target, name) != 0) {
      error = DosError(errno, dos::kAccessDenied);
      // The old copy back under its name.
      if (replacing) renameat(target, kCopyReplaced, target, name);
    }
    if (error == 0 && replacing) RemoveCopy(target, kCopyReplaced);
    if (error == 0 && fsync(target) != 0 && errno != EINVAL) {
      error = DosError(errno, dos::kDiskWriteError);
    }
  }
  if (error != 0) {
    RemoveCopy(target, kCopyTemporary);
    files = 0;
  }
  close(target);
  return error;
}

int RemoveOldCopies(const char* into, int keep, int& removed) {
  removed = 0;
  Found found;
  int error = FindName(into, found, true);
  if (error != 0) return error;
  if (found.descriptor >= 0 || !found.exists || !S_ISDIR(found.info.st_mode)) {
    if (found.directory >= 0) close(found.directory);
    return dos::kPathNotFound;
  }
  int folder = OpenAt(found.directory, found.name.CStr(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  close(found.directory);
  if (folder < 0) return DosError(errno, dos::kPathNotFound);
  // One pass a removal, each finding the oldest: no list to hold, and a
  // night removes one copy.
  for (;;) {
    int count = 0;
    NameText oldest;
    struct timespec oldestTime = {};
    int list = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (list < 0) {
      error = DosError(errno, dos::kPathNotFound);
      break;
    }
    lseek(list, 0, SEEK_SET);
    ForEachEntry(list, [&](const char* entry) {
      struct stat info;
      if (entry[0] == '.' || fstatat(folder, entry, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISDIR(info.st_mode)) {
        return;
      }
      NameText name(entry);
      const struct timespec& time = info.st_mtim;
      bool older = count == 0 || time.tv_sec < oldestTime.tv_sec ||
                   (time.tv_sec == oldestTime.tv_sec &&
                    (time.tv_nsec < oldestTime.tv_nsec || (time.tv_nsec == oldestTime.tv_nsec &&
                                                           std::strcmp(entry, oldest.CStr()) < 0)));
      ++count;
      if (older) {
        oldest = name;
        oldestTime = time;
      }
    });
    if (count <= keep) break;
    error = RemoveCopy(folder, oldest.CStr());
    if (error != 0) break;
    ++removed;
  }
  close(folder);
  return error;
}

}  // namespace platform
