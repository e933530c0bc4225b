// The board file on POSIX: permission bits and umask, symbolic links,
// FIFOs and devices, and a write that fails halfway.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/board_fixture.h"

namespace {

namespace fs = std::filesystem;

// --- Names only POSIX has -------------------------------------------------------

TEST(BoardFileName, NameLeadingToAPipeThroughTheSystemsLinksIsWrittenDirectly) {
  Game game("four");
  ProgramRun run = game.Run({"/CAT", "/GDIR=game1/", "/NAME=/dev/stdout"});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, Expected("four.bbs"));
  EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
}

TEST(BoardFileName, TwoEntriesInOtherLetterCasesNeitherIsTaken) {
  Game game("four");
  WriteFile(game / "game1/rankvold.ans", "old 1");
  WriteFile(game / "game1/RANKVOLD.ANS", "old 2");
  ProgramRun run = game.Run({"/ANSI", "/GDIR=game1/"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  // The name is created as spelt.
  EXPECT_EQ(ReadFile(game / "game1/Rankvold.ANS"), Expected("four.ans"));
  EXPECT_EQ(ReadFile(game / "game1/rankvold.ans"), "old 1");
  EXPECT_EQ(ReadFile(game / "game1/RANKVOLD.ANS"), "old 2");
}

mode_t Mode(const std::string& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(BoardReplacement, KeepsTheOldPermissionBitsNewBoardFollowsUmask) {
  Game game("four");
  WriteFile(game / "old.txt", "old board");
  chmod((game / "old.txt").c_str(), 0640);
  ASSERT_EQ(game.Run({"/TEXT", "/GDIR=game1/", "/NAME=old.txt"}).exitCode, 0);
  EXPECT_EQ(ReadFile(game / "old.txt"), Expected("four.txt"));
  EXPECT_EQ(Mode(game / "old.txt"), 0640u);

  for (mode_t mask : {mode_t{022}, mode_t{027}}) {
    std::string name = "new" + std::to_string(mask) + ".txt";
    RunOptions options;
    options.umask = mask;
    ASSERT_EQ(game.Run({"/TEXT", "/GDIR=game1/", "/NAME=" + name}, options).exitCode, 0);
    EXPECT_EQ(Mode(game / name), 0666u & ~mask) << name;
  }
}

TEST(BoardReplacement, SymbolicLinkStaysAndItsTargetGetsTheBoard) {
  struct Case {
    const char* link;
    const char* pointsTo;  // as stored in the link
    const char* target;    // the file that gets the board, below the scratch directory
    bool targetExists;
  } cases[] = {
      {"game1/Rankvold.TXT", "../display/game1.txt", "display/game1.txt", true},
      {"board.txt", "display/board.txt", "display/board.txt", true},
      {"board.txt", "display/new.txt", "display/new.txt", false},  // dangling: target created
      {"board.txt", "hop.txt", "display/far.txt", true},           // a chain of two links
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Game game("four");
    fs::create_directories(game / "display");
    if (c.targetExists) WriteFile(game / c.target, std::string(5000, 'o'));
    if (std::string(c.pointsTo) == "hop.txt") {
      ASSERT_EQ(symlink("display/far.txt", (game / "hop.txt").c_str()), 0);
    }
    ASSERT_EQ(symlink(c.pointsTo, (game / c.link).c_str()), 0);
    std::vector<std::string> arguments = {"/TEXT", "/GDIR=game1/"};
    if (std::string(c.link) != "game1/Rankvold.TXT")
      arguments.push_back(std::string("/NAME=") + c.link);
    ProgramRun run = game.Run(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_TRUE(fs::is_symlink(game / c.link));
    EXPECT_EQ(fs::read_symlink(game / c.link).string(), c.pointsTo);
    EXPECT_FALSE(fs::is_symlink(game / c.target));
    EXPECT_EQ(ReadFile(game / c.target), Expected("four.txt"));
    EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
  }
}

TEST(BoardReplacement, FifoIsWrittenDirectly) {
  Game game("four");
  ASSERT_EQ(mkfifo((game / "board.fifo").c_str(), 0644), 0);
  // Our end is open before rankvold opens its end; the board fits the pipe.
  int reader = open((game / "board.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ProgramRun run = game.Run({"/CAT", "/GDIR=game1/", "/NAME=board.fifo"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  std::string received;
  char buffer[4096];
  for (ssize_t count; (count = read(reader, buffer, sizeof buffer)) > 0;) {
    received.append(buffer, static_cast<std::size_t>(count));
  }
  close(reader);
  EXPECT_EQ(received, Expected("four.bbs"));
  EXPECT_TRUE(fs::is_fifo(game / "board.fifo"));
  EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
}

TEST(BoardReplacement, FifoWithoutReaderGivesPathMessageInsteadOfHanging) {
  Game game("four");
  ASSERT_EQ(mkfifo((game / "board.fifo").c_str(), 0644), 0);
  RunOptions options;
  options.timeoutSeconds = 10;
  ProgramRun run = game.Run({"/CAT", "/GDIR=game1/", "/NAME=board.fifo"}, options);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.standardError.find(kBadPath), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(game / "board.fifo"));
}

TEST(BoardFailure, FullDeviceGivesRuntimeError101) {
  Game game("four");
  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/", "/NAME=/dev/full"});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 101);
  EXPECT_EQ(run.standardOutput, "Runtime error 101 at /dev/full.\n");
  EXPECT_EQ(run.standardError.find(kBadPath), std::string::npos);
}

// A write that fails halfway (here the file size limit stands in for a full
// disk) must not touch the old board and must not leave the new one's
// temporary file.
TEST(BoardFailure, FailedWriteKeepsOldBoardAndLeavesNoTemporary) {
  for (bool oldBoard : {true, false}) {
    SCOPED_TRACE(oldBoard ? "old board" : "no old board");
    Game game("eleven");
    const std::string old = "old board\r\n" + std::string(3000, '#');
    if (oldBoard) WriteFile(game / "game1/Rankvold.ANS", old);
    std::vector<std::string> before = ListTree(game.path());
    RunOptions options;
    options.fileSizeLimit = 100;
    ProgramRun run = game.Run({"/ANSI", "/GDIR=game1/"}, options);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 101);
    EXPECT_EQ(run.standardOutput, "Runtime error 101 at game1/Rankvold.ANS.\n");
    EXPECT_EQ(ListTree(game.path()), before);
    if (oldBoard) {
      EXPECT_EQ(ReadFile(game / "game1/Rankvold.ANS"), old);
    }
  }
}

}  // namespace
