/*
 * Creates a throwaway account by running the system's account tools as child processes, then reads
 * the numeric IDs back from the user and group databases. The destructor removes the user first
 * and the extra group after it. Creating and removing accounts this way needs root.
 */
#include "tests/support/test_user_posix.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "tests/support/process_runner.h"

namespace {

void Run(const std::string& program, const std::vector<std::string>& arguments) {
  // useradd waits for the account files' lock, which a test alongside may
  // hold for a moment.
  ProgramRun run = RunProgram(program, arguments, {.timeoutSeconds = 60});
  if (run.exitCode != 0) {
    throw std::runtime_error(program + " failed: " + run.standardError + run.standardOutput);
  }
}

}  // namespace

TestUser::TestUser() {
  // The process ID separates test processes and the counter separates objects within one: process
  // 4321 makes rvt4321x0, then rvt4321x1.
  static std::atomic<int> made{0};
  // Short, as login names are, and unique among the tests that run at once.
  std::string stem = "rvt" + std::to_string(getpid()) + "x" + std::to_string(made++);
  name = stem;
  otherGroup = stem + "g";
  home = (std::filesystem::temp_directory_path() / (stem + "-home")).string();
  // useradd refuses a group in --groups that does not exist, so this one comes first.
  Run("/usr/sbin/groupadd", {otherGroup});
  Run("/usr/sbin/useradd", {"--user-group", "--groups", otherGroup, "--home-dir", home,
                            "--create-home", "--shell", "/bin/sh", name});
  struct passwd* entry = getpwnam(name.c_str());
  if (entry == nullptr) throw std::runtime_error("no account " + name + " after useradd");
  uid = entry->pw_uid;
  gid = entry->pw_gid;
  ProgramRun group = RunProgram("/usr/bin/getent", {"group", otherGroup});
  std::string line = group.standardOutput;
  // Finds the second colon: in "rvt4321x0g:x:1002:" the number starts after it, and stoul stops at
  // the next colon.
  std::size_t colon = line.find(':', line.find(':') + 1);
  otherGid = static_cast<gid_t>(std::stoul(line.substr(colon + 1)));
}

TestUser::~TestUser() {
  // Calls RunProgram without checking the exit code, since Run would throw on failure.
  RunProgram("/usr/sbin/userdel", {"--remove", name}, {.timeoutSeconds = 60});
  RunProgram("/usr/sbin/groupdel", {otherGroup}, {.timeoutSeconds = 60});
}

uid_t UnusedUserId() {
  uid_t id = 3999000 + static_cast<uid_t>(getpid() % 1000);
  while (getpwuid(id) != nullptr) ++id;
  return id;
}
