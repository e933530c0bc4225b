/*
 * Resolves a path component by component while holding an O_PATH descriptor of the directory
 * reached so far, so that later steps refer to that directory itself and not to a name that may
 * change. FindName keeps three things in step: that descriptor, its textual name in `found`, and
 * the text still to be walked, into which link targets are spliced. FindRegularFile runs the same
 * walk and narrows its result to regular files. The small open, close and compare helpers serve
 * the walk and other POSIX units.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/path_walk.h"
#include "platform/path_walk_posix.h"

namespace platform {

int OpenRetrying(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenAt(int directory, const char* name, int flags, mode_t mode) {
  int fd;
  do {
    fd = openat(directory, name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int CloseChecked(int fd, int fallback) {
  // After EINTR Linux has already released the descriptor, so a second close could hit one that
  // was opened since; the interruption counts as success.
  if (close(fd) != 0 && errno != EINTR) return DosError(errno, fallback);
  return 0;
}

void CloseQuietly(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  // An inode number is unique only within its device, so both must match.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::size_t LastComponent(const PathText& path) {
  std::size_t start = path.Length();
  while (start > 0 && path[start - 1] != '/') --start;
  // "a/b" gives 2, "b" gives 0, and "a/" gives 2, its length, which means an empty last component.
  return start;
}

int CurrentDirectory(PathText& directory) {
  char name[PathText::kCapacity + 1];
  if (getcwd(name, sizeof name) == nullptr) return DosError(errno, dos::kPathNotFound);
  directory = name;
  return 0;
}

namespace {

constexpr int kLinkHops = 40;  // as the system's own limit

// Decimal digits only, at most nine of them; -1 otherwise.
int SmallNumber(const char* text, std::size_t length) {
  // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
  // overflow.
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
      // "/dev/fd/3" gives 3; "/dev/fd/" and "/dev/fd/3/x" give -1 and are walked as ordinary
      // paths.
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
    // "/a/b" has start 3 and becomes "/a"; "/a" has start 1 and keeps its slash. "/" also has
    // start 1 and stays "/", as the root is its own parent.
    path = PathText(path.Data(), start == 1 ? 1 : start - 1);
  }
}

}  // namespace

// Expects a fresh `found`, since `exists` and `missing` are only ever set to true or left alone on
// most paths. On 0 the caller owns `found.directory`, unless `found.descriptor` is set, when there
// is no directory to close. On failure the walk has closed what it opened.
int FindName(const char* path, Found& found, bool directoryAllowed, bool lastLinkFollowed) {
  PathText rest(path);
  if (rest.Cut() || rest.Empty()) return dos::kPathNotFound;
  bool absolute = rest[0] == '/';
  int directory = OpenAt(AT_FDCWD, absolute ? "/" : ".", O_PATH | O_DIRECTORY);
  if (directory < 0) return DosError(errno, dos::kPathNotFound);
  // Losing the textual name does not stop the walk, which goes by descriptor; "." then stands in
  // for it.
  if (absolute || CurrentDirectory(found.directoryName) != 0) {
    found.directoryName = absolute ? "/" : ".";
  }
  int hops = 0;
  std::size_t at = 0;
  for (;;) {
    // `at` is 0 at the start and again after a link was spliced in, so a link whose target is
    // "/dev/stdout" is recognized too.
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
    // A final directory that was entered, as "b" in "a/b" without `directoryAllowed`, leaves
    // nothing to read on the next pass and ends here, as do "/" and "..".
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
    // O_PATH with O_NOFOLLOW yields the link itself, and does not wait on a FIFO or start a
    // device.
    int entry = OpenAt(directory, name.CStr(), O_PATH | O_NOFOLLOW);
    if (entry < 0) {
      int error = errno;
      // A missing last name is a success with `exists` false, so a caller can create it. After a
      // dangling link, the directory and name are those of the link's target.
      if (error == ENOENT && last) {
        found.directory = directory;
        found.name = name;
        return 0;
      }
      close(directory);
      found.missing = error == ENOENT;
      return error == ENOENT ? dos::kPathNotFound : DosError(error, dos::kPathNotFound);
    }
    struct stat info;
    if (fstat(entry, &info) != 0) {
      int error = errno;
      close(entry);
      close(directory);
      return DosError(error, dos::kPathNotFound);
    }
    // Found as it is: a directory at the end where one may be, a link at
    // the end that is not to be followed.
    if (last && ((S_ISDIR(info.st_mode) && directoryAllowed) ||
                 (S_ISLNK(info.st_mode) && !lastLinkFollowed))) {
      close(entry);
      found.directory = directory;
      found.name = name;
      found.exists = true;
      found.info = info;
      return 0;
    }
    if (S_ISDIR(info.st_mode)) {
      close(directory);
      // The entry's descriptor becomes the current directory, so it is not closed here.
      directory = entry;
      AppendComponent(found.directoryName, name);
      continue;
    }
    if (S_ISLNK(info.st_mode)) {
      int number = SmallNumber(name.Data(), name.Length());
      // Must come before the link is read: the text of such a link may be no path at all, as for a
      // pipe.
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
      // The 41st link fails like an unreadable one. The empty name makes readlinkat read the link
      // that `entry` holds, and a completely filled buffer is refused below as possibly truncated.
      ssize_t length = ++hops > kLinkHops ? -1 : readlinkat(entry, "", target, sizeof target);
      close(entry);
      if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
        close(directory);
        return dos::kPathNotFound;
      }
      PathText spliced(target, static_cast<std::size_t>(length));
      // `at` stands on the slash after the link: for "a/link/b" with target "c", "/b" is appended
      // and "c/b" remains, walked from "a", where the link lies.
      spliced.Append(rest.Data() + at, rest.Length() - at);
      // A shortened path would name a different file, so it is refused.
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
    // Devices, FIFOs and sockets arrive here too; the caller tells them apart by `info`.
    found.exists = true;
    found.info = info;
    return 0;
  }
}

int FindRegularFile(const char* path, Found& found) {
  // Directories are allowed so that one at the end comes back with its status and is reported as
  // no regular file, not as access denied.
  int error = FindName(path, found, true);
  if (error == dos::kPathNotFound && found.missing) return dos::kFileNotFound;
  if (error != 0) return error;
  if (found.descriptor >= 0) return cause::kNotRegularFile;
  if (!found.exists || !S_ISREG(found.info.st_mode)) {
    close(found.directory);
    // The descriptor is closed, so the -1 keeps a caller's cleanup from closing that number again.
    found.directory = -1;
    return found.exists ? cause::kNotRegularFile : dos::kFileNotFound;
  }
  return 0;
}

}  // namespace platform
