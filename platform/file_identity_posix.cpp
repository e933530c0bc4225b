#include "platform/file_identity.h"

#include <grp.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/fsuid.h>
#endif

#include <cerrno>

#include "common/run_error.h"
#include "platform/account.h"
#include "platform/errors.h"

namespace platform {

namespace {

// The kernel's group of the unnamed (overflowgid): the group of an owner
// whom /etc/passwd does not name.
constexpr gid_t kNoGroup = 65534;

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
  // An owner whom the system's files do not name has the group of the
  // unnamed and no other.
  const Account* account = nullptr;
  int error = LookUpAccount(user, account);
  if (error != 0 && error != cause::kNoAccount) return error;
  gid_t group = kNoGroup;
  gid_t groups[Account::kMostGroups] = {kNoGroup};
  int groupCount = 1;
  if (account != nullptr) {
    group = account->group;
    groupCount = account->groupCount;
    for (int i = 0; i < groupCount; ++i) groups[i] = account->groups[i];
  }
  if (ownGroupCount < 0) {
    ownGroupCount = getgroups(sizeof ownGroups / sizeof ownGroups[0], ownGroups);
    if (ownGroupCount < 0) return dos::kAccessDenied;
    ownGroup = getegid();
  }
  entered_ = true;
  if (!SetGroups(groupCount, groups) || !SetFileSystemIds(user, group)) {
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
