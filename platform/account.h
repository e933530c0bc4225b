// Whom a game's programs are started as, and whose files a game's are. Run
// by root, the launcher starts a game's programs as the owner of its
// directory, so that they can do there, and anywhere else, only what that
// owner may; run by anyone else, as itself. The accounts come from the
// system's own files, /etc/passwd and /etc/group, read through a fixed
// buffer: no heap, and no more than those files say.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace platform {

// An account as a started program gets it: its user, its primary and
// supplementary groups (as initgroups would set them: the groups that
// name it as a member, and its primary one), and what HOME, USER and
// LOGNAME say.
struct Account {
  // More groups than a user of a board's machine is in; those past it are
  // left out, so that he may do less rather than more.
  static constexpr int kMostGroups = 64;
  std::uint32_t user = 0;
  std::uint32_t group = 0;
  int groupCount = 0;
  std::uint32_t groups[kMostGroups] = {};
  Text<32> name;
  // A home's path, as /etc/passwd gives it; one longer than this does not
  // fit and reads as no account (home directories are short, and the kept
  // account shares the few pages of the programs' other data).
  LineText home;
};

// Gives in `account` the account of the user `owner`: the last one looked
// up is kept, for a run deals with one or two owners, and `account` points
// at it until another owner's is looked up. 0; cause::kNoAccount when the
// system's files name no such user; or the DOS number of why they could
// not be read.
int LookUpAccount(std::uint32_t owner, const Account*& account);

// Gives in `account` whom the programs of the game directory `dir` start
// as: none (nullptr), the launcher's own user, unless it runs as root; then
// the owner of `dir` as the path walk reaches it, or of the door directory
// `door` when `dir` does not exist, when that owner is not root. Gives 0;
// cause::kForeignLink for a link of another user on the way;
// cause::kWritableByOthers for a directory of root's that group or others
// may write, whose programs would run as root among others' files;
// cause::kNoAccount for an owner whom no account names; dos::kAccessDenied
// when root may not change users (a sandbox took the capabilities); or the
// DOS number of a failed look.
int AccountFor(const PathText& dir, const PathText& door, const Account*& account);

}  // namespace platform
