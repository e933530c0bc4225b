#include <dirent.h>
#include <fcntl.h>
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

// Follows symbolic links so that the file a link points to is the one
// replaced and the link itself stays.
PathText ResolveLinks(const char* path) {
  PathText current(path);
  for (int hops = 0; hops < 40; ++hops) {
    char target[1024];
    ssize_t length = readlink(current.CStr(), target, sizeof target);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof target) break;
    PathText next;
    if (target[0] != '/') next = Text<1024>(current.Data(), LastComponent(current));
    next.Append(target, static_cast<std::size_t>(length));
    current = next;
  }
  return current;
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

ReplacementFile::~ReplacementFile() { Abandon(); }

void ReplacementFile::Abandon() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  if (!direct_ && !temporary_.Empty()) unlink(temporary_.CStr());
  temporary_.Clear();
}

int ReplacementFile::Create(const char* path) {
  // What the name leads to is asked of the system, which also follows the
  // links of /proc (/dev/stdout on a pipe) that name no path of their own.
  struct stat info;
  bool exists = stat(path, &info) == 0;
  if (!exists && errno != ENOENT) return DosError(errno, dos::kPathNotFound);
  if (exists && S_ISDIR(info.st_mode)) return dos::kAccessDenied;
  if (exists && !S_ISREG(info.st_mode)) {
    // Non-blocking, so that a FIFO nobody reads fails instead of hanging.
    int fd = OpenRetrying(path, O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return DosError(errno, dos::kAccessDenied);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle_ = fd;
    direct_ = true;
    return 0;
  }
  target_ = ResolveLinks(path);
  if (exists && ((info.st_mode & 0222) == 0 || access(target_.CStr(), W_OK) != 0)) {
    return dos::kAccessDenied;
  }
  // Named by the process, so that no two runs share one; mkstemp would do
  // but costs a quarter of the program's resident memory.
  PathText directory(target_.Data(), LastComponent(target_));
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary_ = directory;
    temporary_.Append(".rankvold-")
        .Append(NumberText(getpid()))
        .Append('-')
        .Append(NumberText(attempt));
    fd = OpenRetrying(temporary_.CStr(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    int error = errno;
    temporary_.Clear();
    if (exists && (error == EACCES || error == EPERM)) {
      // A board that may be written in a directory that may not: write it
      // in place, as there is no other way to replace it.
      fd = OpenRetrying(target_.CStr(), O_WRONLY | O_TRUNC | O_NOCTTY);
      if (fd < 0) return DosError(errno, dos::kAccessDenied);
      handle_ = fd;
      direct_ = true;
      return 0;
    }
    return DosError(error, dos::kPathNotFound);
  }
  handle_ = fd;
  if (exists) {
    fchmod(fd, info.st_mode & 07777);
    if (geteuid() == 0) (void)!fchown(fd, info.st_uid, info.st_gid);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  return 0;
}

int ReplacementFile::Write(const char* data, std::size_t length) {
  return WriteAll(static_cast<int>(handle_), data, length);
}

int ReplacementFile::Commit() {
  int fd = static_cast<int>(handle_);
  handle_ = -1;
  // On the disk before the rename: not even a crash may leave an empty
  // board under the board's name.
  int error = 0;
  if (!direct_ && fsync(fd) != 0 && errno != EINVAL) error = DosError(errno, dos::kDiskWriteError);
  int closed = CloseChecked(fd, dos::kDiskWriteError);
  if (error == 0) error = closed;
  if (error == 0 && !direct_ && rename(temporary_.CStr(), target_.CStr()) != 0) {
    error = DosError(errno, dos::kDiskWriteError);
  }
  if (error == 0) temporary_.Clear();
  Abandon();
  return error;
}

}  // namespace platform
