// dailyhost guarding the games (POSIX): the backup made before a game's
// first program, named by its turn, the newest kept; a backup that does not
// fit starts none of the game's programs; the turn check around the host.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/launcher_fixture.h"
#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

std::string ErrorLog(int turn) {
  return Lines({"Host run started", "Checking player files", "All turn files received",
                "Processing turn: " + std::to_string(turn), "Host run complete"});
}

// A host that advances the turn on line 4 of the game's Error.Log, as a
// real one does.
const char* const kAdvancingHost =
    "#!/bin/sh\n"
    "turn=$(sed -n '4s/^Processing turn: *\\([0-9]*\\).*/\\1/p' \"$1/Error.Log\")\n"
    "printf 'Host run started\\r\\nChecking player files\\r\\nAll turn files received\\r\\n"
    "Processing turn: %d\\r\\nHost run complete\\r\\n' $((turn + 1)) > \"$1/Error.Log\"\n";

// The log's lines without their times, how long a program ran as "D".
std::string LogText(const std::string& path) {
  std::istringstream lines(ReadFile(path));
  std::string text;
  for (std::string line; std::getline(lines, line);) text += line.substr(line.find(' ') + 1) + "\n";
  // No std::regex: GCC 12 warns about it in an optimised build.
  std::string shaped;
  std::istringstream again(text);
  for (std::string line; std::getline(again, line);) {
    std::size_t after = line.rfind(" after ");
    if (after != std::string::npos && line.size() > 2 &&
        line.compare(line.size() - 2, 2, " s") == 0) {
      line = line.substr(0, after) + " after D s";
    }
    shaped += line + "\n";
  }
  return shaped;
}

const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

unsigned ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Three nights of one game whose host advances the turn, two copies kept.
TEST(Backup, NamedByTheTurnBeforeTheFirstProgramTheNewestKept) {
  Door door;
  door.Write("HOST.EXE", kAdvancingHost, 0755);
  door.MakeDir("GAME1");
  door.Write("GAME1/Error.Log", ErrorLog(41));
  door.Write("GAME1/Score.Log", "scores\r\n", 0640);
  door.Write("GAME1/PLAYER1.TRN", "turn file", 0444);
  door.MakeDir("GAME1/old");
  fs::create_symlink("/etc/passwd", door.In("GAME1/LINK"));
  chmod(door.In("GAME1").c_str(), 0750);
  chmod(door.Dir().c_str(), 0751);
  const std::string log = door.Outside("night.log");
  for (int night = 0; night < 3; ++night) {
    fs::remove(door.In(".dailyhost-journal"));  // hosted again the same day
    door.Games(1, {"/"}, {"1111111"});
    Observed run = door.Run({.arguments = {"--backup=2", "--log=" + log}});
    ASSERT_EQ(run.exitCode, 0) << run.console;
    ASSERT_EQ(run.console, "");
  }
  const std::string backup = door.In("BACKUP/GAME1");
  EXPECT_EQ(ListTree(door.In("BACKUP")),
            (std::vector<std::string>{"GAME1", "GAME1/turn-0042", "GAME1/turn-0042/Error.Log",
                                      "GAME1/turn-0042/PLAYER1.TRN", "GAME1/turn-0042/Score.Log",
                                      "GAME1/turn-0043", "GAME1/turn-0043/Error.Log",
                                      "GAME1/turn-0043/PLAYER1.TRN", "GAME1/turn-0043/Score.Log"}));
  // The copy holds the game as it was before the host.
  EXPECT_EQ(ReadFile(backup + "/turn-0043/Error.Log"), ErrorLog(43));
  EXPECT_EQ(ReadFile(door.In("GAME1/Error.Log")), ErrorLog(44));
  EXPECT_EQ(ModeOf(backup + "/turn-0043/Score.Log"), 0640u);
  EXPECT_EQ(ModeOf(backup + "/turn-0043/PLAYER1.TRN"), 0444u);
  EXPECT_EQ(ModeOf(backup + "/turn-0043"), 0750u);
  EXPECT_EQ(ModeOf(backup), 0750u);
  // The folder of every game's copies is the door's, as the door directory.
  EXPECT_EQ(ModeOf(door.In("BACKUP")), 0751u);

  std::string night3 = LogText(log);
  night3 = night3.substr(night3.rfind("games to run: 1\n"));
  EXPECT_EQ(night3,
            "games to run: 1\n"
            "GAME1: due on " +
                std::string(kWeekdays[Today()]) +
                "\n"
                "GAME1: backed up 3 files to \"" +
                backup +
                "/turn-0043\"\n"
                "GAME1: removed 1 older backup\n"
                "GAME1: starting \"" +
                door.In("HOST.EXE") + "\" \"" + door.In("GAME1") +
                "\"\n"
                "GAME1: HOST.EXE ended with exit code 0 after D s\n"
                "GAME1: turn 43 \u2192 44\n"
                "end: exit code 0; 1 game due, 1 hosted, 0 failed; 0 programs failed\n");
}

// An Error.Log with LF line ends, as a host under Linux may write it, is
// read for the backup's name and the turn check as one with CR LF.
TEST(TurnCheck, ReadsAnErrorLogWithUnixLineEnds) {
  Door door;
  door.Write("HOST.EXE",
             "#!/bin/sh\n"
             "printf 'Host run started\\nChecking\\nReceived\\nProcessing turn: 42\\n' >"
             " \"$1/Error.Log\"\n",
             0755);
  door.MakeDir("GAME1");
  door.Write("GAME1/Error.Log", "Host run started\nChecking\nReceived\nProcessing turn: 41\n");
  door.Games(1, {"/"}, {"1111111"});
  const std::string log = door.Outside("night.log");
  Observed run = door.Run({.arguments = {"--backup=1", "--log=" + log}});
  EXPECT_EQ(run.exitCode, 0) << run.console;
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(ListTree(door.In("BACKUP/GAME1")),
            (std::vector<std::string>{"turn-0041", "turn-0041/Error.Log"}));
  EXPECT_NE(LogText(log).find("\nGAME1: turn 41 \u2192 42\n"), std::string::npos) << LogText(log);
}

// No Error.Log: the copy is named by the run's date and time, and the
// turn is not checked. A host that leaves the turn as it was fails, and
// its copy of the same name is replaced.
TEST(Backup, ByDateWithoutATurnAndTheSameNameReplaced) {
  Door door;
  door.FakePrograms();
  door.MakeDir("GAME1");
  door.Write("GAME1/Score.Log", "first\r\n");
  door.Games(1, {"/"}, {"1111111"});
  Observed run = door.Run({.arguments = {"--backup=1"}});
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> copies = ListTree(door.In("BACKUP/GAME1"));
  ASSERT_EQ(copies.size(), 2u);
  // date-YYYY-MM-DDTHHMM, digits where the pattern has letters.
  const std::string pattern = "date-9999-99-99T9999";
  ASSERT_EQ(copies[0].size(), pattern.size()) << copies[0];
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    bool digit = copies[0][i] >= '0' && copies[0][i] <= '9';
    EXPECT_TRUE(pattern[i] == '9' ? digit : copies[0][i] == pattern[i]) << copies[0];
  }

  door.Write("GAME1/Error.Log", ErrorLog(41));
  for (const char* score : {"second\r\n", "third\r\n"}) {
    door.Write("GAME1/Score.Log", score);
    fs::remove(door.In(".dailyhost-journal"));
    door.Games(1, {"/"}, {"1111111"});
    run = door.Run({.arguments = {"--backup=1"}});
    EXPECT_EQ(run.exitCode, 75);
    EXPECT_EQ(run.console, "GAME1: HOST.EXE did not advance the turn from 41.\n");
  }
  EXPECT_EQ(ListTree(door.In("BACKUP/GAME1")),
            (std::vector<std::string>{"turn-0041", "turn-0041/Error.Log", "turn-0041/Score.Log"}));
  EXPECT_EQ(ReadFile(door.In("BACKUP/GAME1/turn-0041/Score.Log")), "third\r\n");
}

// The backup folder on a file system too small for game 1: none of game
// 1's programs starts, nothing half-written stays, and game 2 is hosted.
// The list stays, whole, for the next run; once there is room, that run
// hosts game 1 and not game 2 again.
TEST(Backup, AFullDiskStartsNoProgramOfThatGameAndKeepsTheList) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system takes root";
  Door door;
  door.FakePrograms();
  door.MakeDir("BACKUP");
  if (mount("tmpfs", door.In("BACKUP").c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no tmpfs could be mounted";
  }
  door.MakeDir("GAME1");
  door.Write("GAME1/BIG.DAT", std::string(256 * 1024, 'x'));
  door.MakeDir("GAME2");
  door.Write("GAME2/SMALL.DAT", "small");
  door.Games(2, {"GAME1 3", "/"}, {"1111111", "1111111"});
  const std::string list = ReadFile(door.In("KTDPGFS.DAT"));
  door.Write("GAME1/Error.Log", ErrorLog(41));
  const std::string log = door.Outside("night.log");
  Observed run = door.Run({.arguments = {"--backup=3", "--log=" + log}});
  std::vector<std::string> left = ListTree(door.In("BACKUP"));
  umount(door.In("BACKUP").c_str());
  EXPECT_EQ(run.exitCode, 75);
  EXPECT_EQ(run.console, "GAME1: the backup failed: its programs were not started.\n  " +
                             door.In("BACKUP/GAME1/turn-0041") + ": Disk write error\n");
  EXPECT_EQ(run.starts, door.HostStart(2));
  EXPECT_FALSE(run.gameConfigKept);
  EXPECT_EQ(ReadFileIfAny(door.In(".dailyhost-pending")), list);
  // Game 1's folder, empty; game 2's copy, by date (it has no Error.Log).
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[0] + " " + left[1], "GAME1 GAME2");
  EXPECT_EQ(left[3], left[2] + "/SMALL.DAT");
  // Game 1 was not hosted: the next run may host it today.
  EXPECT_EQ(ReadFile(door.In(".dailyhost-journal")).find("GAME1"), std::string::npos);
  std::string night = LogText(log);
  EXPECT_EQ(night.substr(night.rfind("GAME2: turn")),
            "GAME2: turn unknown\n"
            "the list stays for the next run: 1 due game was not hosted\n"
            "end: exit code 75; 2 games due, 1 hosted, 1 failed; 1 program failed\n");

  // The disk freed, the same night goes on: game 1 alone, and the list is
  // done with. (The fake host leaves the turn as it was.)
  fs::remove(door.In("GAME1/Error.Log"));
  run = door.Run({.arguments = {"--backup=3"}});
  EXPECT_EQ(run.exitCode, 0) << run.console;
  EXPECT_EQ(run.console, "GAME2 was hosted today already.\n");
  EXPECT_EQ(run.starts,
            door.HostStart(2) + door.ComputerPlayerStart({"GAME1", "3"}) + door.HostStart(1));
  EXPECT_FALSE(door.Exists(".dailyhost-pending") || door.Exists("KTDPGFS.DAT"));
}

// A door on a file system with no room left for the journal's line: the
// host is not started, since nothing would then keep a second run from
// hosting the game again, and the list stays; with room again, the next
// run hosts it.
TEST(Journal, ALineThatCannotBeWrittenStartsNoHostAndKeepsTheList) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system takes root";
  Door door;
  if (mount("tmpfs", door.Dir().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    GTEST_SKIP() << "no tmpfs could be mounted";
  }
  door.FakePrograms();
  door.Games(1, {"GAME1 3"}, {"1111111"});
  const std::string list = ReadFile(door.In("KTDPGFS.DAT"));
  {
    // Fills it: the write stops at the file system's end.
    std::ofstream filler(door.In("FILLER"), std::ios::binary);
    filler << std::string(128 * 1024, 'x');
  }
  const std::string log = door.Outside("night.log");
  Observed run = door.Run({.arguments = {"--log=" + log}});
  std::string pending = ReadFileIfAny(door.In(".dailyhost-pending"));
  fs::remove(door.In("FILLER"));
  std::string journal = ReadFileIfAny(door.In(".dailyhost-journal"));
  Observed again = door.Run();
  std::string kept = ReadFileIfAny(door.In(".dailyhost-pending"));
  umount(door.Dir().c_str());

  EXPECT_EQ(run.exitCode, 75);
  EXPECT_EQ(run.console, "Could not write the launcher's journal.\n  " +
                             door.In(".dailyhost-journal") + ": Disk write error\n");
  EXPECT_EQ(run.starts, door.ComputerPlayerStart({"GAME1", "3"}));
  EXPECT_EQ(pending, list);
  EXPECT_EQ(journal, "");
  std::string night = LogText(log);
  EXPECT_EQ(night.substr(night.find("GAME1: CPLAYER.EXE ended")),
            "GAME1: CPLAYER.EXE ended with exit code 0 after D s\n"
            "GAME1: the journal could not be written \"" +
                door.In(".dailyhost-journal") +
                "\": Disk write error: the host was not started\n"
                "the list stays for the next run: 1 due game was not hosted\n"
                "end: exit code 75; 1 game due, 0 hosted, 1 failed; 1 program failed\n");

  EXPECT_EQ(again.exitCode, 0) << again.console;
  EXPECT_EQ(again.console, "");
  EXPECT_EQ(again.starts,
            run.starts + door.ComputerPlayerStart({"GAME1", "3"}) + door.HostStart(1));
  EXPECT_EQ(kept, "");
}

}  // namespace
