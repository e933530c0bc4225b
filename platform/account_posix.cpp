#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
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

// The owner and mode of `dir` as the walk reaches it, links of others not
// followed; `exists` false when there is no such entry.
int Look(const PathText& dir, struct stat& info, bool& exists) {
  Found found;
  int error = FindName(dir.CStr(), found, true);
  if (error != 0) return error;
  CloseQuietly(found.directory);
  exists = found.exists && found.descriptor < 0;
  if (exists) info = found.info;
  return 0;
}

int LookUp(uid_t user, Account& account) {
  struct passwd entry;
  struct passwd* result = nullptr;
  char strings[4096];
  int error = getpwuid_r(user, &entry, strings, sizeof strings, &result);
  if (result == nullptr) {
    // No entry, or a database that cannot say: either way no account.
    return error == ERANGE ? dos::kNotEnoughMemory : cause::kNoAccount;
  }
  account.name = entry.pw_name;
  account.home = entry.pw_dir;
  if (account.name.Cut() || account.home.Cut()) return dos::kNotEnoughMemory;
  // What initgroups would give, looked up here: the child that changes to
  // it must not read the database after fork. A member of more groups than
  // fit gets the first of them, which can only take rights away.
  gid_t groups[Account::kMostGroups];
  int count = Account::kMostGroups;
  if (getgrouplist(entry.pw_name, entry.pw_gid, groups, &count) < 0 ||
      count > Account::kMostGroups) {
    count = Account::kMostGroups;
  }
  for (int i = 0; i < count; ++i) account.groups[i] = groups[i];
  account.groupCount = count;
  account.user = entry.pw_uid;
  account.group = entry.pw_gid;
  account.own = false;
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

}  // namespace

int AccountFor(const PathText& dir, const PathText& door, Account& account) {
  if (geteuid() != 0) {
    account.own = true;
    return 0;
  }
  struct stat info = {};
  bool exists = false;
  int error = Look(dir, info, exists);
  if (error != 0) return error;
  if (!exists && stat(door.CStr(), &info) != 0) return DosError(errno, dos::kPathNotFound);
  if (info.st_uid == 0) {
    account.own = true;
    if (exists && S_ISDIR(info.st_mode) && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
      return cause::kWritableByOthers;
    }
    return 0;
  }
  if (!account.own && account.user == info.st_uid) return 0;
  account.own = true;
  if (!MayChangeUser()) return dos::kAccessDenied;
  return LookUp(info.st_uid, account);
}

}  // namespace platform
