#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/path_walk_posix.h"

// Logs grow past 2 GiB: a 32-bit build opens them with 64-bit offsets only.
static_assert(sizeof(off_t) == 8, "build with -D_FILE_OFFSET_BITS=64");

namespace platform {

namespace {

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

}  // namespace

const char kPathSeparator = '/';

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

bool IsReadOnlyFile(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

bool IsDirectory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

int RenameFile(const char* from, const char* to) {
  return rename(from, to) == 0 ? 0 : DosError(errno, dos::kAccessDenied);
}

}  // namespace platform
