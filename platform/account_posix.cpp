#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "common/run_error.h"
#include "platform/account.h"
#include "platform/errors.h"
#include "platform/path_walk_posix.h"

namespace platform {

namespace {

using FieldText = Text<32>;

// Decimal digits within 32 bits; false otherwise.
bool ParseId(const PathText& text, unsigned long& id) {
  if (text.Empty() || text.Cut() || text.Length() > 10) return false;
  unsigned long long value = 0;
  for (std::size_t i = 0; i < text.Length(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (value > 0xFFFFFFFFull) return false;
  id = static_cast<unsigned long>(value);
  return true;
}

// Reads an account file of the system (/etc/passwd, /etc/group) through a
// fixed buffer, whatever the length of its lines: `value(field, text)` for
// each value (fields counted from 0 by ':'; from the fourth on, ',' also
// ends a value, as between a group's members), `lineEnd()` after each line,
// which returns false to stop. 0, or the DOS number of why the file could
// not be read; one that does not exist reads as empty.
template <typename Value, typename LineEnd>
int ScanAccountFile(const char* path, Value value, LineEnd lineEnd) {
  Found found;
  int error = FindRegularFile(path, found);
  if (error == dos::kFileNotFound) return 0;
  if (error != 0) return error;
  int fd = OpenAt(found.directory, found.name.CStr(), O_RDONLY | O_NOFOLLOW | O_NOCTTY);
  int openError = errno;
  close(found.directory);
  if (fd < 0) return DosError(openError, dos::kDiskReadError);
  char buffer[4096];
  PathText text;
  int field = 0;
  bool going = true;
  while (going) {
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) error = DosError(errno, dos::kDiskReadError);
    if (count <= 0) break;
    for (ssize_t i = 0; i < count && going; ++i) {
      char c = buffer[i];
      if (c == ':' || c == '\n' || (c == ',' && field >= 3)) {
        value(field, text);
        text.Clear();
        if (c == ':') ++field;
        if (c == '\n') {
          field = 0;
          going = lineEnd();
        }
      } else {
        text.Append(c);
      }
    }
  }
  // A last line without its line end.
  if (going && error == 0 && (field > 0 || !text.Empty())) {
    value(field, text);
    lineEnd();
  }
  close(fd);
  return error;
}

// The account of `owner`, as the system's own files name it: false in
// `named` when they do not.
int ReadAccount(uid_t owner, Account& account, bool& named) {
  account = Account();
  account.user = owner;
  FieldText lineName;
  LineText lineHome;
  unsigned long lineUser = 0;
  unsigned long lineGroup = 0;
  bool userRead = false;
  bool groupRead = false;
  named = false;
  int error = ScanAccountFile(
      "/etc/passwd",
      [&](int field, const PathText& text) {
        if (field == 0) lineName = text;
        if (field == 2) userRead = ParseId(text, lineUser);
        if (field == 3) groupRead = ParseId(text, lineGroup);
        if (field == 5) lineHome = text;
      },
      [&] {
        if (userRead && groupRead && lineUser == owner && !lineName.Cut() && !lineHome.Cut()) {
          account.name = lineName;
          account.home = lineHome;
          account.group = static_cast<gid_t>(lineGroup);
          named = true;
          return false;
        }
        userRead = groupRead = false;
        lineHome.Clear();
        return true;
      });
  if (error != 0 || !named) return error;
  bool member = false;
  error = ScanAccountFile(
      "/etc/group",
      [&](int field, const PathText& text) {
        if (field == 2) groupRead = ParseId(text, lineGroup);
        if (field >= 3 && text == account.name) member = true;
      },
      [&] {
        std::uint32_t group = static_cast<std::uint32_t>(lineGroup);
        bool known = group == account.group;
        for (int i = 0; i < account.groupCount; ++i) known = known || account.groups[i] == group;
        if (groupRead && member && !known && account.groupCount < Account::kMostGroups) {
          account.groups[account.groupCount++] = group;
        }
        groupRead = member = false;
        return true;
      });
  if (account.groupCount < Account::kMostGroups) {
    account.groups[account.groupCount++] = account.group;
  }
  return error;
}

// The owner and mode of `dir` as the walk reaches it, links of others not
// followed; `exists` false when there is no such entry. A game directory
// is named in the door, whose path, the current directory's as the
// system gives it, holds no link: only one in the game's own place needs
// the walk.
int Look(const PathText& dir, struct stat& info, bool& exists) {
  exists = false;
  if (fstatat(AT_FDCWD, dir.CStr(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : DosError(errno, dos::kPathNotFound);
  }
  exists = true;
  if (!S_ISLNK(info.st_mode)) return 0;
  exists = false;
  Found found;
  int error = FindName(dir.CStr(), found, true);
  if (error != 0) return error;
  CloseQuietly(found.directory);
  exists = found.exists && found.descriptor < 0;
  if (exists) info = found.info;
  return 0;
}

// Whether this process may take another user's identity: root that a
// sandbox left without the capabilities (a service's empty
// CapabilityBoundingSet=) may not, and its programs must not run as root
// instead.
bool MayChangeUser() {
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  constexpr unsigned kNeeded = (1u << CAP_SETUID) | (1u << CAP_SETGID);
  return (data[0].effective & kNeeded) == kNeeded;
}

// The last account looked up, made where it is first needed, so that a
// run that needs none touches none of it.
struct KeptAccount {
  Account account;
  bool valid = false;
  bool named = false;
};

KeptAccount& Kept() {
  static KeptAccount kept;
  return kept;
}

}  // namespace

int LookUpAccount(std::uint32_t owner, const Account*& account) {
  account = nullptr;
  KeptAccount& kept = Kept();
  if (!kept.valid || kept.account.user != owner) {
    kept.valid = false;
    int error = ReadAccount(owner, kept.account, kept.named);
    if (error != 0) return error;
    kept.valid = true;
  }
  if (!kept.named) return cause::kNoAccount;
  account = &kept.account;
  return 0;
}

int AccountFor(const PathText& dir, const PathText& door, const Account*& account) {
  account = nullptr;
  // The launcher's own user does not change during its run.
  static const bool root = geteuid() == 0;
  if (!root) return 0;
  struct stat info = {};
  bool exists = false;
  int error = Look(dir, info, exists);
  if (error != 0) return error;
  if (!exists && stat(door.CStr(), &info) != 0) return DosError(errno, dos::kPathNotFound);
  if (info.st_uid == 0) {
    if (exists && S_ISDIR(info.st_mode) && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
      return cause::kWritableByOthers;
    }
    return 0;
  }
  if (!MayChangeUser()) return dos::kAccessDenied;
  return LookUpAccount(info.st_uid, account);
}

}  // namespace platform
