// The yardstick for dailyhost run by root in a door whose games belong to
// another user: glibc's localtime reads the time zone into the heap, and
// the system's user database (NSS) is read into it to look up the owner
// of GAME1 in the current directory, its account and its groups, once.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <ctime>

int main() {
  std::time_t now = std::time(nullptr);
  if (std::localtime(&now) == nullptr) return 1;
  struct stat game;
  if (stat("GAME1", &game) != 0) return 1;
  struct passwd entry;
  struct passwd* found = nullptr;
  char strings[4096];
  if (getpwuid_r(game.st_uid, &entry, strings, sizeof strings, &found) != 0 || found == nullptr) {
    return 1;
  }
  gid_t groups[256];
  int count = 256;
  return getgrouplist(entry.pw_name, entry.pw_gid, groups, &count) < 0 ? 1 : 0;
}
