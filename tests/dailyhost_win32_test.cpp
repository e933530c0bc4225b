// dailyhost on Windows: the command lines the programs get, paths in any
// characters, the root of a drive, the lock under another spelling of the
// directory, and the error mode and standard handles of the started
// programs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/launcher_fixture.h"
#include "tests/support/process_runner.h"

namespace {

// The computer player's tail is its command line as it stands, cut to 126
// bytes, rounded down to a whole UTF-8 character; the host's directory is
// one argument, quoted when it holds a blank. Each program's path is quoted as the run-time's rule
// for program names needs it.
TEST(DailyHostOnWindows, CommandLinesAreThePathABlankAndTheTail) {
  struct Case {
    const char* doorName;
    std::string configLine;
    std::string computerPlayerTail;
  } cases[] = {
      {"door", "1 BOTS.CFG", "1 BOTS.CFG"},
      {"door", "", ""},
      {"door", "  \"quoted words\"\tand\\ back\\\\slashes \"",
       "  \"quoted words\"\tand\\ back\\\\slashes \""},
      {"door", std::string(130, 'x'), std::string(126, 'x')},
      // Cut on a whole UTF-8 character: 2, 3 and 4 bytes across the cut.
      {"door", std::string(125, 'x') + "\xd0\x96\xd0\x96", std::string(125, 'x')},
      {"door", std::string(124, 'x') + "\xd0\x96\xd0\x96", std::string(124, 'x') + "\xd0\x96"},
      {"door", std::string(124, 'x') + "\xe5\xa4\x9c!", std::string(124, 'x')},
      {"door", std::string(123, 'x') + "\xf0\x9f\x8c\x8d", std::string(123, 'x')},
      {"night door", "A B", "A B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doorName + (" " + c.configLine));
    Door door(c.doorName);
    door.FakePrograms();
    door.Games(1, {c.configLine}, {"1111111"});
    ASSERT_EQ(door.Run().exitCode, 0);
    bool blank = std::string(c.doorName).find(' ') != std::string::npos;
    auto quoted = [blank](const std::string& path) { return blank ? "\"" + path + "\"" : path; };
    EXPECT_EQ(ReadFile(door.Outside("commandlines.log")),
              quoted(door.In("CPLAYER.EXE")) + " " + c.computerPlayerTail + "\n" +
                  quoted(door.In("HOST.EXE")) + " " + quoted(door.In("GAME1")) + "\n");
  }
}

// The launcher's own arguments are read by the DOS rule from the UTF-16
// command line: a --log path in quotes, whole or only its value, with a
// blank and characters no ANSI code page spells all of.
TEST(DailyHostOnWindows, LogPathInQuotes) {
  const std::string logDir = "Nacht Logs \xe5\xa4\x9c";
  for (const char* form : {"--log=\"%\"", "\"--log=%\""}) {
    SCOPED_TRACE(form);
    Door door;
    door.FakePrograms();
    door.Games(1, {"A"}, {"1111111"});
    ASSERT_TRUE(std::filesystem::create_directory(PathOf(door.Outside(logDir))));
    std::string argument = form;
    argument.replace(argument.find('%'), 1, door.Outside(logDir) + "\\night.log");
    ExpectSame(door.Run({.arguments = {argument}}),
               {0, "", "", door.ComputerPlayerStart({"A"}) + door.HostStart(1), false});
    EXPECT_NE(ReadFileIfAny(door.Outside(logDir) + "\\night.log"), "");
  }
}

// Paths are UTF-8 inside the launcher and UTF-16 at the system: a door
// whose name the ANSI code page cannot spell works as any other.
TEST(DailyHostOnWindows, DoorNamedInAnyCharacters) {
  ExpectRunToday(
      [](Door& door, int) {
        door.FakePrograms();
        door.Games(1, {"A"}, {"1111111"});
        return Observed{0, "", "", door.ComputerPlayerStart({"A"}) + door.HostStart(1), false};
      },
      "T\xc3\xbcr \xce\xbd\xcf\x8d\xcf\x87\xcf\x84\xce\xb1 \xe5\xa4\x9c");
}

// At the root of a drive the current directory ends in its backslash, and
// every name formed from it holds two in a row. The drive is one whose root
// the test may fill: DAILYHOST_TEST_DRIVE names it ("R:").
TEST(DailyHostOnWindows, AtTheRootOfADriveNamesHoldTwoBackslashes) {
  const char* drive = std::getenv("DAILYHOST_TEST_DRIVE");
  if (drive == nullptr || *drive == '\0')
    GTEST_SKIP() << "DAILYHOST_TEST_DRIVE names no scratch drive";
  std::string root = std::string(drive) + "\\";
  Door door("", root);
  door.FakePrograms();
  door.Games(1, {"A"}, {"1111111"});
  std::string doubled = root + "\\";
  ExpectSame(door.Run(), {0, "", "",
                          doubled + "CPLAYER.EXE in " + root + ": [A]\n" + doubled +
                              "HOST.EXE in " + root + ": [" + doubled + "GAME1]\n",
                          false});
}

std::string OtherLetterCase(const std::string& path) {
  std::string other = path;
  for (char& c : other) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return other;
}

TEST(DailyHostOnWindows, SecondLauncherUnderAnotherSpellingOfTheDirectoryStartsNothing) {
  ExpectSecondLauncherStartsNothing([](const Door& door) {
    LaunchOptions elsewhere;
    elsewhere.directory = OtherLetterCase(door.Dir());
    return elsewhere;
  });
}

// Whatever error mode the launcher was given, as a scheduler may give one
// that hides a crashed program's dialog, its programs start with the
// system's default.
TEST(DailyHostOnWindows, StartedProgramsGetTheDefaultErrorMode) {
  Door door;
  door.FakePrograms();
  WriteFile(door.Outside("HOST.EXE.behaviour"), "probe probe\n");
  door.Games(1, {"/"}, {"1111111"});
  LaunchOptions inherited;
  inherited.errorMode = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;
  ExpectSame(door.Run(inherited), {0, "", "", door.HostStart(1), false});
  EXPECT_EQ(ReadFile(door.Outside("probe")), "error mode 0\n");
}

// Started without standard handles, the launcher gives its programs the
// null device in their place.
TEST(DailyHostOnWindows, StartedWithoutStandardHandlesGivesItsProgramsTheNullDevice) {
  Door door;
  door.FakePrograms();
  WriteFile(door.Outside("HOST.EXE.behaviour"), "handles probe\n");
  door.Games(1, {"/"}, {"1111111"});
  ExpectSame(door.Run({.closedStandardStreams = true}), {0, "", "", door.HostStart(1), false});
  EXPECT_EQ(ReadFile(door.Outside("probe")), "handles char char char\n");
}

// The list the run took, held open by another program that does not let
// it be deleted: the final delete reports the sharing violation.
TEST(DailyHostOnWindows, AListHeldByAnotherProgramEndsWithRuntimeError32) {
  Door door;
  door.FakeProgram("CPLAYER.EXE");
  door.FakeProgram("HOST.EXE", {.startedMark = "host-started", .waitFor = "release"});
  door.Games(1, {"A"}, {"1111111"});
  Door::Launch night = door.Start();
  ASSERT_TRUE(AppearsWithin(door.Outside("host-started"), 10));
  HANDLE holder =
      CreateFileW(PathOf(door.In(".dailyhost-pending")).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(holder, INVALID_HANDLE_VALUE);
  WriteFile(door.Outside("release"), "\n");
  Observed ended = door.Finish(night);
  CloseHandle(holder);
  ExpectSame(ended, {32, "", "Runtime error 032 at KTDPGFS.DAT.\n",
                     door.ComputerPlayerStart({"A"}) + door.HostStart(1), false});
}

}  // namespace
