// The installation as a sysop gets it: cmake --install into a scratch root,
// the installed programs run on the installed sample game, and manual
// pages that the formatters read without a warning.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"

namespace {

// Installs the build into a temporary root, compares every path and mode found there with a fixed
// list, then runs the installed rankvold on the installed sample game. The manual page tests take
// another route: they read the pages under the build directory, so they do not depend on the
// install test. Each of them turns into a skip at compile time when the path macro of its
// formatter is not defined. SOURCE_DIR and BUILD_DIR come from the compile command, and the build
// must be complete before the install test can pass.
const std::string kSource = SOURCE_DIR;
const std::string kBuild = BUILD_DIR;

// Every entry below `root` with its permission bits, "755 usr/bin/...".
std::vector<std::string> InstalledTree(const std::string& root) {
  std::vector<std::string> tree;
  for (const std::string& entry : ListTree(root)) {
    // Zeroed first, so an entry that lstat cannot read shows as "000" and matches no expected row.
    struct stat status {};
    // lstat describes a symbolic link itself; stat would follow it and report the mode of its
    // target.
    lstat((root + "/" + entry).c_str(), &status);
    char mode[8];
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100644 becomes "644", a setuid 04755 would become "4755". Four digits and the terminator
    // fit in the eight bytes.
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(status.st_mode & 07777));
    tree.push_back(std::string(mode) + " " + entry);
  }
  return tree;
}

TEST(Install, PutsProgramsManualsAndExamplesInTheGnuDirectories) {
  TemporaryDirectory root;
  // env sets DESTDIR for this one command. CMake puts it in front of the prefix, so /opt/vga/bin
  // lands in opt/vga/bin below the temporary root and the real /opt is not touched.
  ProgramRun install = RunProgram(
      "/usr/bin/env",
      {"DESTDIR=" + root.path(), CMAKE_COMMAND, "--install", kBuild, "--prefix", "/opt/vga"},
      {.timeoutSeconds = 60});
  // Everything below needs the installed tree, so a failed install ends the test here with CMake's
  // own output.
  ASSERT_EQ(install.exitCode, 0) << install.standardOutput << install.standardError;

  // The comparison is entry by entry, so a file added to or dropped from the install needs its row
  // changed here, in the right place. Rows stand in byte order of the whole path: capitals before
  // small letters, and "game1-turn41" before "game1/Error.Log" because '-' sorts before '/'.
  const std::vector<std::string> expected = {
      "755 opt",
      "755 opt/vga",
      "755 opt/vga/bin",
      "755 opt/vga/bin/dailyhost",
      "755 opt/vga/bin/dailyhost-night",
      "755 opt/vga/bin/rankvold",
      "755 opt/vga/lib",
      "755 opt/vga/lib/systemd",
      "755 opt/vga/lib/systemd/system",
      "644 opt/vga/lib/systemd/system/dailyhost@.service",
      "644 opt/vga/lib/systemd/system/dailyhost@.timer",
      "755 opt/vga/share",
      "755 opt/vga/share/doc",
      "755 opt/vga/share/doc/rankvold",
      "644 opt/vga/share/doc/rankvold/LICENSE",
      "644 opt/vga/share/doc/rankvold/README.md",
      "755 opt/vga/share/doc/rankvold/docs",
      "644 opt/vga/share/doc/rankvold/docs/board-history.png",
      "644 opt/vga/share/doc/rankvold/docs/board-html.png",
      "644 opt/vga/share/doc/rankvold/docs/board-phone.png",
      "644 opt/vga/share/doc/rankvold/docs/board-software.md",
      "644 opt/vga/share/doc/rankvold/docs/board.png",
      "644 opt/vga/share/doc/rankvold/docs/development.md",
      "644 opt/vga/share/doc/rankvold/docs/nightly.md",
      "644 opt/vga/share/doc/rankvold/docs/reference.md",
      "644 opt/vga/share/doc/rankvold/docs/troubleshooting.md",
      "644 opt/vga/share/doc/rankvold/docs/windows.md",
      "755 opt/vga/share/doc/rankvold/examples",
      "755 opt/vga/share/doc/rankvold/examples/boards",
      "644 opt/vga/share/doc/rankvold/examples/boards/Rankvold.ANS",
      "644 opt/vga/share/doc/rankvold/examples/boards/Rankvold.BBS",
      "644 opt/vga/share/doc/rankvold/examples/boards/Rankvold.TXT",
      "644 opt/vga/share/doc/rankvold/examples/boards/Rankvold.asc",
      "644 opt/vga/share/doc/rankvold/examples/boards/Rankvold.html",
      "644 opt/vga/share/doc/rankvold/examples/boards/Rankvold.json",
      "644 opt/vga/share/doc/rankvold/examples/boards/Rankvold.msg",
      "644 opt/vga/share/doc/rankvold/examples/boards/Rankvold.utf8",
      "644 opt/vga/share/doc/rankvold/examples/crontab",
      "755 opt/vga/share/doc/rankvold/examples/door",
      "755 opt/vga/share/doc/rankvold/examples/door/CPLAYER.EXE",
      "755 opt/vga/share/doc/rankvold/examples/door/GAME1",
      "644 opt/vga/share/doc/rankvold/examples/door/GAME1/Error.Log",
      "644 opt/vga/share/doc/rankvold/examples/door/GAME1/Score.Log",
      "755 opt/vga/share/doc/rankvold/examples/door/GAME2",
      "644 opt/vga/share/doc/rankvold/examples/door/GAME2/Error.Log",
      "644 opt/vga/share/doc/rankvold/examples/door/GAME2/Score.Log",
      "644 opt/vga/share/doc/rankvold/examples/door/GAMENAME.CFG",
      "755 opt/vga/share/doc/rankvold/examples/door/HOST.EXE",
      "644 opt/vga/share/doc/rankvold/examples/door/KTDDOOR.CFG",
      "644 opt/vga/share/doc/rankvold/examples/door/KTDPGFS.DAT",
      "755 opt/vga/share/doc/rankvold/examples/dosbox",
      "755 opt/vga/share/doc/rankvold/examples/dosbox/CPLAYER.EXE",
      "755 opt/vga/share/doc/rankvold/examples/dosbox/HOST.EXE",
      "755 opt/vga/share/doc/rankvold/examples/game1",
      "755 opt/vga/share/doc/rankvold/examples/game1-turn41",
      "644 opt/vga/share/doc/rankvold/examples/game1-turn41/Error.Log",
      "644 opt/vga/share/doc/rankvold/examples/game1-turn41/Score.Log",
      "644 opt/vga/share/doc/rankvold/examples/game1/Error.Log",
      "644 opt/vga/share/doc/rankvold/examples/game1/Score.Log",
      "644 opt/vga/share/doc/rankvold/examples/logrotate",
      "755 opt/vga/share/doc/rankvold/examples/windows",
      "644 opt/vga/share/doc/rankvold/examples/windows/NIGHTLY.BAT",
      "755 opt/vga/share/man",
      "755 opt/vga/share/man/man1",
      "644 opt/vga/share/man/man1/dailyhost-night.1",
      "644 opt/vga/share/man/man1/dailyhost.1",
      "644 opt/vga/share/man/man1/rankvold.1",
      "755 opt/vga/share/man/man5",
      "644 opt/vga/share/man/man5/rankvold.5",
  };
  EXPECT_EQ(InstalledTree(root.path()), expected);

  // The installed rankvold makes the sample board from the installed game.
  const std::string prefix = root / "opt/vga";
  // Run from the scratch root although installed for /opt/vga, so the program has to work wherever
  // its tree is put.
  ProgramRun board =
      RunProgram(prefix + "/bin/rankvold",
                 {"/ANSI", "/GDIR=" + prefix + "/share/doc/rankvold/examples/game1/", "/NAME="});
  EXPECT_EQ(board.exitCode, 0);
  // The board is expected on standard output, byte for byte the sample in the source tree. A
  // change to the board's look or to the game1 logs means renewing that sample too.
  EXPECT_EQ(board.standardOutput, ReadFile(kSource + "/examples/boards/Rankvold.ANS"));
}

const char* const kPages[] = {"man1/rankvold.1", "man1/dailyhost.1", "man1/dailyhost-night.1",
                              "man5/rankvold.5"};

// Drops the section directory, as the built pages lie flat: "man1/rankvold.1" has its slash at 4,
// so the name is taken from 5 and gives "man/rankvold.1" under the build directory. A name without
// a slash would be kept whole, since npos + 1 wraps to 0.
std::string BuiltPage(const std::string& page) {
  return kBuild + "/man/" + page.substr(page.find('/') + 1);
}

// What man -l runs: groff, here with every warning on.
TEST(ManualPages, FormatWithoutAWarning) {
#ifdef GROFF_PATH
  for (const char* page : kPages) {
    // -z discards the formatted page, leaving only the diagnostics.
    ProgramRun run = RunProgram(GROFF_PATH, {"-ww", "-z", "-man", BuiltPage(page)});
    EXPECT_EQ(run.exitCode, 0) << page;
    // groff can warn and still exit with 0, so the empty standard error is the check that catches
    // a warning.
    EXPECT_EQ(run.standardError, "") << page;
  }
#else
  GTEST_SKIP() << "groff is not installed";
#endif
}

TEST(ManualPages, PassMandocLint) {
#ifdef MANDOC_PATH
  for (const char* page : kPages) {
    ProgramRun run = RunProgram(MANDOC_PATH, {"-T", "lint", BuiltPage(page)});
    EXPECT_EQ(run.exitCode, 0) << page;
    // Both streams are joined so that a message fails the test whichever one it is written to.
    EXPECT_EQ(run.standardOutput + run.standardError, "") << page;
  }
#else
  GTEST_SKIP() << "mandoc is not installed";
#endif
}

}  // namespace
