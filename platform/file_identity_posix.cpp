#include "platform/file_identity.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/fsuid.h>
#endif

#include <cerrno>

#include "common/run_error.h"
#include "common/text.h"
#include "platform/errors.h"
#include "platform/path_walk_posix.h"

namespace platform {

namespace {

// More groups than a user of a board's machine is in; those past it are
// left out, so that he reads less rather than more.
constexpr int kMostGroups = 64;
// The kernel's group of the unnamed (overflowgid): the group of an owner
// whom /etc/passwd does not name.
constexpr gid_t kNoGroup = 65534;

struct Account {
  uid_t user = 0;
  gid_t group = kNoGroup;
  int groupCount = 0;
  gid_t groups[kMostGroups] = {};
};

using FieldText = Text<32>;

// Decimal digits within 32 bits; false otherwise.
bool ParseId(const FieldText& text, unsigned long& id) {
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
  FieldText text;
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

// The owner's primary group and groups, as the system's own files name
// them; an owner they do not name has the group of the unnamed and no other.
int LookUp(uid_t owner, Account& account) {
  account = Account();
  account.user = owner;
  FieldText name;
  FieldText lineName;
  unsigned long lineUser = 0;
  unsigned long lineGroup = 0;
  bool userRead = false;
  bool groupRead = false;
  bool named = false;
  int error = ScanAccountFile(
      "/etc/passwd",
      [&](int field, const FieldText& text) {
        if (field == 0) lineName = text;
        if (field == 2) userRead = ParseId(text, lineUser);
        if (field == 3) groupRead = ParseId(text, lineGroup);
      },
      [&] {
        if (userRead && groupRead && lineUser == owner && !lineName.Cut()) {
          name = lineName;
          account.group = static_cast<gid_t>(lineGroup);
          named = true;
          return false;
        }
        userRead = groupRead = false;
        return true;
      });
  if (error != 0 || !named) return error;
  bool member = false;
  error = ScanAccountFile(
      "/etc/group",
      [&](int field, const FieldText& text) {
        if (field == 2) groupRead = ParseId(text, lineGroup);
        if (field >= 3 && text == name) member = true;
      },
      [&] {
        gid_t group = static_cast<gid_t>(lineGroup);
        bool known = group == account.group;
        for (int i = 0; i < account.groupCount; ++i) known = known || account.groups[i] == group;
        if (groupRead && member && !known && account.groupCount < kMostGroups) {
          account.groups[account.groupCount++] = group;
        }
        groupRead = member = false;
        return true;
      });
  if (account.groupCount < kMostGroups) account.groups[account.groupCount++] = account.group;
  return error;
}

// The last owner looked up: a run opens the files of one or two owners.
Account cached;
bool cachedValid = false;

// Root's own group and groups, to give back.
gid_t ownGroup = 0;
gid_t ownGroups[256];
int ownGroupCount = -1;

bool SetGroups(int count, const gid_t* groups) {
  return setgroups(static_cast<std::size_t>(count), groups) == 0;
}

#ifdef __linux__
// setfsuid and setfsgid say only the identity before: asking again with an
// id that cannot be set tells whether the change was made.
bool SetFileSystemIds(uid_t user, gid_t group) {
  setfsgid(group);
  setfsuid(user);
  return static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))) == user &&
         static_cast<gid_t>(setfsgid(static_cast<gid_t>(-1))) == group;
}
#else
// The effective ids, which the saved root ids give back.
bool SetFileSystemIds(uid_t user, gid_t group) {
  if (user == 0) return seteuid(0) == 0 && setegid(group) == 0;
  return setegid(group) == 0 && seteuid(user) == 0;
}
#endif

}  // namespace

int OwnerIdentity::Enter(long long owner) {
  Leave();
  if (geteuid() != 0 || owner <= 0) return 0;
  const uid_t user = static_cast<uid_t>(owner);
  if (!cachedValid || cached.user != user) {
    cachedValid = false;
    int error = LookUp(user, cached);
    if (error != 0) return error;
    cachedValid = true;
  }
  if (ownGroupCount < 0) {
    ownGroupCount = getgroups(sizeof ownGroups / sizeof ownGroups[0], ownGroups);
    if (ownGroupCount < 0) return dos::kAccessDenied;
    ownGroup = getegid();
  }
  entered_ = true;
  if (!SetGroups(cached.groupCount, cached.groups) ||
      !SetFileSystemIds(cached.user, cached.group)) {
    Leave();
    return dos::kAccessDenied;
  }
  return 0;
}

void OwnerIdentity::Leave() {
  if (!entered_) return;
  entered_ = false;
  SetFileSystemIds(0, ownGroup);
  SetGroups(ownGroupCount, ownGroups);
}

}  // namespace platform
