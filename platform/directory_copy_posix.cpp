#include "platform/directory_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/file_identity.h"
#include "platform/path_walk_posix.h"
#include "platform/posix_io.h"

namespace platform {

namespace {

// The names a copy is made under, and an old copy of the same name moved
// to while it is replaced. The launcher's lock keeps a second run out, so
// one of them found at the start was left by a stopped run.
constexpr const char* kCopyTemporary = ".dailyhost-copy";
constexpr const char* kCopyReplaced = ".dailyhost-replaced";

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

// Opens the folder at `path` that copies go into, making it when missing
// with the owner and mode of `like`, or with no `like` those of the folder
// that holds it. One that exists must belong to `owner`, or with no `like`
// to the owner of the folder that holds it, to root or to the running
// user: a folder of another user's would let him move or remove what is
// put in it (cause::kOwnedByAnotherUser).
int OpenCopiesFolder(const char* path, const struct stat* like, uid_t owner, int& fd) {
  fd = -1;
  Found found;
  int error = FindName(path, found, true);
  if (error != 0) return error;
  if (found.descriptor >= 0) return cause::kNotRegularFile;
  struct stat holder;
  if (fstat(found.directory, &holder) != 0) error = DosError(errno, dos::kAccessDenied);
  if (error == 0 && found.exists && !S_ISDIR(found.info.st_mode)) error = dos::kAccessDenied;
  bool made = false;
  if (error == 0 && !found.exists) {
    made = mkdirat(found.directory, found.name.CStr(), 0700) == 0;
    if (!made && errno != EEXIST) error = DosError(errno, dos::kAccessDenied);
  }
  if (error == 0) {
    fd = OpenAt(found.directory, found.name.CStr(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) error = DosError(errno, dos::kAccessDenied);
  }
  close(found.directory);
  struct stat now;
  if (error == 0 && fstat(fd, &now) != 0) error = DosError(errno, dos::kAccessDenied);
  if (error == 0 && found.exists && !SameFile(now, found.info)) error = dos::kAccessDenied;
  if (error == 0 && made) error = TakeModeAndOwner(fd, like != nullptr ? *like : holder);
  if (error == 0 && !made) {
    bool allowed = like != nullptr
                       ? now.st_uid == owner
                       : now.st_uid == holder.st_uid || now.st_uid == 0 || now.st_uid == geteuid();
    if (!allowed) error = cause::kOwnedByAnotherUser;
  }
  if (error != 0) CloseQuietly(fd);
  return error;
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
// The file is read as the game's owner (`identity`). Its copy is made by
// the running user, readable by nobody else until it is whole and has the
// file's owner: one of root's, made as the game's owner, could be opened by
// him before it became root's.
int CopyOneFile(int source, const char* name, int copy, OwnerIdentity& identity, uid_t owner,
                bool& copied) {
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
  identity.Leave();
  int out = OpenAt(copy, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
  int error = out < 0 ? DosError(errno, dos::kAccessDenied) : 0;
  char buffer[16384];
  while (error == 0) {
    ssize_t count = read(in, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) error = DosError(errno, dos::kDiskReadError);
    if (count <= 0) break;
    error = WriteAll(out, buffer, static_cast<std::size_t>(count));
  }
  close(in);
  if (error == 0) error = TakeModeAndOwner(out, info);
  struct timespec times[2] = {info.st_atim, info.st_mtim};
  if (error == 0 && futimens(out, times) != 0) error = DosError(errno, dos::kAccessDenied);
  if (error == 0 && fsync(out) != 0 && errno != EINVAL) {
    error = DosError(errno, dos::kDiskWriteError);
  }
  if (out >= 0) {
    int closed = CloseChecked(out, dos::kDiskWriteError);
    if (error == 0) error = closed;
  }
  int entered = identity.Enter(owner);
  if (error == 0) error = entered;
  copied = error == 0;
  return error;
}

// Fills the open folder `copy` from `source`.
int CopyFiles(int source, int copy, OwnerIdentity& identity, uid_t owner, int& files) {
  int list = fcntl(source, F_DUPFD_CLOEXEC, 0);
  if (list < 0) return DosError(errno, dos::kDiskReadError);
  int error = 0;
  ForEachEntry(list, [&](const char* entry) {
    if (error != 0 || IsDotOrDotDot(entry)) return;
    bool copied = false;
    error = CopyOneFile(source, entry, copy, identity, owner, copied);
    if (copied) ++files;
  });
  return error;
}

// Opens the directory at `path`, reached by the walk; `info` gets what it is.
int OpenDirectory(const char* path, int& fd, struct stat& info) {
  fd = -1;
  Found found;
  int error = FindName(path, found, true);
  // As open's ENOENT and ENOTDIR.
  if (error == dos::kPathNotFound && found.missing) return dos::kFileNotFound;
  if (error != 0) return error;
  if (found.descriptor >= 0 || !found.exists || !S_ISDIR(found.info.st_mode)) {
    if (found.directory >= 0) close(found.directory);
    return found.exists || found.descriptor >= 0 ? dos::kPathNotFound : dos::kFileNotFound;
  }
  fd = OpenAt(found.directory, found.name.CStr(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  close(found.directory);
  if (fd < 0) return DosError(errno, dos::kPathNotFound);
  if (fstat(fd, &info) != 0 || !SameFile(info, found.info)) {
    CloseQuietly(fd);
    return dos::kPathNotFound;
  }
  return 0;
}

}  // namespace

int CopyDirectoryFiles(const char* from, const char* into, const char* name, int& files) {
  files = 0;
  int source = -1;
  struct stat like;
  int error = OpenDirectory(from, source, like);
  if (error != 0) return error;
  // The folder of all copies first, then the game's own in it.
  PathText above(into);
  std::size_t start = LastComponent(above);
  int target = -1;
  if (start <= 1) error = dos::kPathNotFound;
  if (error == 0)
    error = OpenCopiesFolder(PathText(above.Data(), start - 1).CStr(), nullptr, 0, target);
  CloseQuietly(target);
  // Run as root, the game's copies are its owner's to keep: everything in
  // their folder is done as he may do it.
  const uid_t owner = geteuid() == 0 ? like.st_uid : geteuid();
  if (error == 0) error = OpenCopiesFolder(into, &like, owner, target);
  if (error != 0) {
    close(source);
    return error;
  }
  OwnerIdentity identity;
  error = identity.Enter(owner);
  // What a stopped run left.
  if (error == 0) {
    RemoveCopy(target, kCopyTemporary);
    RemoveCopy(target, kCopyReplaced);
  }
  int copy = -1;
  if (error == 0 && mkdirat(target, kCopyTemporary, 0700) != 0) {
    error = DosError(errno, dos::kAccessDenied);
  } else if (error == 0) {
    copy = OpenAt(target, kCopyTemporary, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (copy < 0) error = DosError(errno, dos::kAccessDenied);
  }
  if (error == 0) error = CopyFiles(source, copy, identity, owner, files);
  // The folder's mode last: a read-only one could not have been filled.
  // Its owner's group may be one he is not in: given by the running user.
  if (error == 0) {
    identity.Leave();
    error = TakeModeAndOwner(copy, like);
    int entered = identity.Enter(owner);
    if (error == 0) error = entered;
  }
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
  int folder = -1;
  struct stat info;
  int error = OpenDirectory(into, folder, info);
  if (error != 0) return error;
  // As the owner of the folder, whose copies they are.
  OwnerIdentity identity;
  error = identity.Enter(info.st_uid);
  // One pass a removal, each finding the oldest: no list to hold, and a
  // night removes one copy.
  while (error == 0) {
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
      struct stat entryInfo;
      if (entry[0] == '.' || fstatat(folder, entry, &entryInfo, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISDIR(entryInfo.st_mode)) {
        return;
      }
      NameText name(entry);
      const struct timespec& time = entryInfo.st_mtim;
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
  identity.Leave();
  close(folder);
  return error;
}

}  // namespace platform
