// --help and --version where only POSIX can show them: a full standard
// output, and a night's run whose host is a shell script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"

extern const std::vector<std::string> kLookalikes;

namespace {

namespace fs = std::filesystem;

TEST(StandardOptions, AFailedWriteGivesItsErrorNumber) {
  for (const char* program : {RANKVOLD_PATH, DAILYHOST_PATH}) {
    for (const char* option : {"--help", "--version"}) {
      std::vector<std::string> words = {"-c", "exec \"$@\" >/dev/full", "sh"};
      for (const std::string& word : StartWords(program)) words.push_back(word);
      words.push_back(option);
      ProgramRun run = RunProgram("/bin/sh", words);
      EXPECT_EQ(run.exitCode, 101) << program << " " << option;  // disk full
      EXPECT_EQ(run.standardError, "") << program << " " << option;
    }
  }
}

// The launcher takes no argument for a night: a lookalike of an option is
// a typo, refused before the door is touched.
TEST(StandardOptions, LookalikesAreRefusedByTheLauncherWhichTouchesNothing) {
  TemporaryDirectory door;
  WriteFile(door / "KTDDOOR.CFG", "1996\r\nHKTD\r\n1\r\n");
  WriteFile(door / "KTDPGFS.DAT", "GAME1 /\r\n");
  WriteFile(door / "GAMENAME.CFG", "Cosmic Conquest 1111111\r\n");
  WriteFile(door / "HOST.EXE", "#!/bin/sh\necho \"HOST.EXE $1\" >&2\n");
  fs::permissions(door / "HOST.EXE", fs::perms::owner_exec, fs::perm_options::add);
  const std::vector<std::string> before = ListTree(door.path());
  for (const std::string& lookalike : kLookalikes) {
    ProgramRun run = RunProgram(DAILYHOST_PATH, {lookalike}, {.workingDirectory = door.path()});
    EXPECT_EQ(run.exitCode, 64) << lookalike;
    EXPECT_EQ(run.standardOutput, "") << lookalike;
    EXPECT_EQ(run.standardError, "dailyhost: unknown argument: " + lookalike +
                                     "\nUsage: dailyhost [--dry-run [--day=DAY]] [--log=FILE] "
                                     "[--time-limit=TIME] [--backup=N] [--quiet]\n")
        << lookalike;
  }
  EXPECT_EQ(ListTree(door.path()), before);
}

}  // namespace
