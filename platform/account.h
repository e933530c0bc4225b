// Whom a game's programs are started as. Run by root, the launcher starts
// them as the owner of the game's directory, so that they can do there,
// and anywhere else, only what that owner may; run by anyone else, as
// itself.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace platform {

// An account as a started program gets it: its user, its primary and
// supplementary groups (as initgroups would set them), and what HOME,
// USER and LOGNAME say.
struct Account {
  static constexpr int kMostGroups = 256;
  bool own = true;  // the launcher's own: nothing about the program changes
  std::uint32_t user = 0;
  std::uint32_t group = 0;
  int groupCount = 0;
  std::uint32_t groups[kMostGroups] = {};
  LineText name;
  PathText home;
};

// Gives in `account` whom the programs of the game directory `dir` start
// as: the launcher's own user, unless it runs as root; then the owner of
// `dir` as the path walk reaches it, or of the door directory `door` when
// `dir` does not exist. An account that `account` holds already is not
// looked up again. Gives 0; cause::kForeignLink for a link of another user
// on the way; cause::kWritableByOthers for a directory of root's that
// group or others may write, whose programs would run as root among
// others' files; cause::kNoAccount for an owner whom no account names;
// dos::kAccessDenied when root may not change users (a sandbox took the
// capabilities); or the DOS number of a failed look.
//
// The lookup goes through the system's user database (NSS), whose reader
// takes heap memory of its own.
int AccountFor(const PathText& dir, const PathText& door, Account& account);

}  // namespace platform
