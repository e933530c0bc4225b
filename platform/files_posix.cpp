/*
 * Opens, deletes and renames files through a walk that yields a descriptor of the parent directory
 * and the last name, so that the call that follows acts in the directory walked even if the path
 * changes meanwhile. InputFile owns one descriptor from a successful Open until Close or its end;
 * Open overwrites handle_, so an earlier file must be closed first.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/path_walk_posix.h"

// Logs grow past 2 GiB: a 32-bit build opens them with 64-bit offsets only.
static_assert(sizeof(off_t) == 8, "build with -D_FILE_OFFSET_BITS=64");

namespace platform {

namespace {

// Only a to z are folded, whatever the locale; other bytes must match exactly. A shorter string's
// zero differs from the other's byte, so neither is read past its end.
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

int InputFile::Open(const char* path, ReadAs as) {
  Found found;
  int error = FindRegularFile(path, found);
  if (error != 0) return error;
  OwnerIdentity identity;
  struct stat directory;
  if (as == ReadAs::kDirectoryOwner) {
    // The owner comes from the open descriptor, not from the path, so he owns the very directory
    // the file is then opened in. A failure here skips the open.
    error = fstat(found.directory, &directory) == 0 ? identity.Enter(directory.st_uid)
                                                    : DosError(errno, dos::kDiskReadError);
  }
  // Non-blocking and without following a link: the entry must still be the
  // regular file that the walk found, never a FIFO put in its place that
  // would hang the run waiting for a writer.
  int fd = -1;
  if (error == 0) {
    fd = OpenAt(found.directory, found.name.CStr(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) error = DosError(errno, dos::kDiskReadError);
  }
  // The identity covers the open alone: permission is checked there, and the descriptor reads on
  // without it.
  identity.Leave();
  close(found.directory);
  if (error != 0) return error;
  struct stat info;
  if (fstat(fd, &info) != 0 || !SameFile(info, found.info)) {
    close(fd);
    return dos::kAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle_ = fd;
  return 0;
}

// One call may bring fewer bytes than capacity; a result of 0 with got at 0 marks the end of the
// file.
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
  // Cleared before the close, so that the destructor cannot close the same number again even when
  // the close fails.
  handle_ = -1;
  return fd < 0 ? 0 : CloseChecked(fd, dos::kDiskReadError);
}

PathText FindIgnoringCase(const PathText& path) {
  // The common case in one call: a name that is there as spelt is used so,
  // and the open walks it with the rule for links.
  struct stat info;
  if (lstat(path.CStr(), &info) == 0 || errno != ENOENT) return path;
  Found found;
  if (FindName(path.CStr(), found, true, false) != 0) return path;
  if (found.descriptor >= 0 || found.exists) {
    if (found.directory >= 0) close(found.directory);
    return path;
  }
  std::size_t nameStart = LastComponent(path);
  const char* name = path.CStr() + nameStart;
  int fd = OpenAt(found.directory, ".", O_RDONLY | O_DIRECTORY);
  close(found.directory);
  if (fd < 0) return path;
  PathText matched = path;
  int matches = 0;
  ForEachEntry(fd, [&](const char* entry) {
    if (EqualIgnoringCase(entry, name)) {
      ++matches;
      matched = PathText(path.Data(), nameStart);
      matched.Append(entry);
    }
  });
  // With GAME.DAT and Game.dat both there, game.dat matches twice and neither is picked: the path
  // comes back as given.
  return matches == 1 ? matched : path;
}

namespace {

// Mode 0444 masked with 0222 leaves 0, read-only; 0644 leaves 0200, writable by its owner.
bool IsReadOnly(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

}  // namespace

int DeleteFile(const char* path) {
  Found found;
  int error = FindName(path, found, false, false);
  if (error == dos::kPathNotFound && found.missing) return dos::kFileNotFound;
  if (error != 0) return error;
  if (found.descriptor >= 0) return dos::kAccessDenied;
  // unlinkat needs write permission on the directory, not on the file, so without this check a
  // read-only file could be deleted.
  if (found.exists && IsReadOnly(found.info)) error = dos::kAccessDenied;
  if (error == 0 && unlinkat(found.directory, found.name.CStr(), 0) != 0) {
    error = DosError(errno, dos::kAccessDenied);
  }
  close(found.directory);
  return error;
}

bool IsReadOnlyFile(const char* path) {
  Found found;
  if (FindName(path, found) != 0) return false;
  if (found.directory >= 0) close(found.directory);
  return found.exists && IsReadOnly(found.info);
}

bool IsDirectory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Only the last component of the target counts, and it is placed in the source's directory:
// a/x.tmp renamed to b/x.dat becomes a/x.dat.
int RenameFile(const char* from, const char* to) {
  Found found;
  int error = FindName(from, found, true, false);
  if (error == dos::kPathNotFound && found.missing) return dos::kFileNotFound;
  if (error != 0) return error;
  if (found.descriptor >= 0) return dos::kAccessDenied;
  PathText target(to);
  const char* name = target.CStr() + LastComponent(target);
  if (renameat(found.directory, found.name.CStr(), found.directory, name) != 0) {
    error = DosError(errno, dos::kAccessDenied);
  }
  close(found.directory);
  return error;
}

}  // namespace platform
