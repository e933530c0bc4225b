// rankvold end to end: boards built from fixture logs, compared byte for
// byte with the expected files of tests/data/boards, and the board file's
// name, layout and replacement.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = BOARD_DATA_DIR;
const char* const kBadPath = "The Path you gave is messed up.  Aborting Rankvold.";

std::string Expected(const std::string& name) { return ReadFile(kData + "/expected/" + name); }

// A scratch directory with the fixture logs `logSet` in `gameDir` ("" for
// the directory itself).
class Game {
 public:
  explicit Game(const std::string& logSet, const std::string& gameDir = "game1") {
    std::string target = gameDir.empty() ? dir_.path() : dir_ / gameDir;
    fs::create_directories(target);
    for (const char* log : {"Error.Log", "Score.Log"}) {
      fs::copy_file(kData + "/logs/" + logSet + "/" + log, target + "/" + log);
    }
  }
  std::string operator/(const std::string& name) const { return dir_ / name; }
  const std::string& path() const { return dir_.path(); }

  ProgramRun Run(const std::vector<std::string>& arguments, RunOptions options = {}) const {
    options.workingDirectory = dir_.path();
    return RunProgram(RANKVOLD_PATH, arguments, options);
  }

 private:
  TemporaryDirectory dir_;
};

// What a run added to the tree: entries of `after` not in `before`.
std::vector<std::string> Added(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::set<std::string> old(before.begin(), before.end());
  std::vector<std::string> added;
  for (const std::string& entry : after) {
    if (!old.count(entry)) added.push_back(entry);
  }
  return added;
}

bool HoldsTemporary(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    if (fs::path(entry).filename().string().rfind(".rankvold-", 0) == 0) return true;
  }
  return false;
}

// Splits at CR LF; the text after the last CR LF is returned as a last piece.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  lines.push_back(bytes.substr(start));
  return lines;
}

mode_t Mode(const std::string& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// --- Whole boards ------------------------------------------------------------

TEST(Boards, ByteForByteAsExpected) {
  struct Case {
    const char* logSet;
    std::vector<std::string> arguments;
    const char* board;     // in the game directory
    const char* expected;  // in tests/data/boards/expected
  } cases[] = {
      {"eleven", {"/ANSI", "/GDIR=game1/", "/GNUM=10"}, "Rankvold.ANS", "eleven.ans"},
      {"three", {"/CAT", "/GNUM=2", "/GDIR=game1/"}, "Rankvold.BBS", "three.bbs"},
      {"four", {"/TEXT", "/GDIR=game1/"}, "Rankvold.TXT", "four.txt"},
      {"four", {"/ANSI", "/GDIR=game1/"}, "Rankvold.ANS", "four.ans"},
      {"four", {"/GDIR=game1/", "/cat"}, "Rankvold.BBS", "four.bbs"},
      {"one", {"/Ansi", "/GDIR=game1/", "/GNUM=999"}, "Rankvold.ANS", "one.ans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Game game(c.logSet);
    ProgramRun run = game.Run(c.arguments);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(ReadFile(game / (std::string("game1/") + c.board)), Expected(c.expected));
    // Nothing else is left behind, no temporary file in particular.
    std::vector<std::string> files = {"game1", "game1/Error.Log", "game1/Score.Log",
                                      std::string("game1/") + c.board};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(ListTree(game.path()), files);
  }
}

TEST(Boards, TextBoardIs21LinesOf79CharactersAndCrLf) {
  Game game("four");
  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
  ASSERT_EQ(run.exitCode, 0);
  std::string board = ReadFile(game / "game1/Rankvold.TXT");
  EXPECT_EQ(board.size(), 21u * 81u);
  std::vector<std::string> lines = Lines(board);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines.back(), "");  // nothing after the last CR LF
  for (std::size_t i = 0; i < 21; ++i) EXPECT_EQ(lines[i].size(), 79u) << "row " << i + 1;
}

TEST(Boards, LineLayoutFiveLinesInAnsiTwentyOneOtherwiseNoEndOfFileMark) {
  const std::vector<std::string> rowByRow = {
      "\x1b[1;1H@CLS@", "\x1b[2;1H",  "\x1b[3;1H",  "\x1b[4;1H",  "\x1b[5;1H",  "\x1b[6;1H",
      "\x1b[7;1H",      "\x1b[8;1H",  "\x1b[9;1H",  "\x1b[10;1H", "\x1b[11;1H", "\x1b[12;1H",
      "\x1b[13;1H",     "\x1b[14;1H", "\x1b[15;1H", "\x1b[16;1H", "\x1b[17;1H", "\x1b[18;1H",
      "\x1b[19;1H",     "\x1b[20;1H", "\x1b[21;1H"};
  struct Case {
    const char* option;
    const char* board;
    std::vector<std::string> lineStarts;  // what each line begins with
  } cases[] = {
      {"/ANSI", "Rankvold.ANS", {"\x1b[1;1H\x1b[2J", "\x1b[4;1H", "\x1b[7;1H", "\x1b[15;1H", "\x1b[18;1H"}},
      {"/CAT", "Rankvold.BBS", rowByRow},
      {"/TEXT", "Rankvold.TXT", std::vector<std::string>(21, " ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Game game("eleven");
    ASSERT_EQ(game.Run({c.option, "/GDIR=game1/"}).exitCode, 0);
    std::string board = ReadFile(game / (std::string("game1/") + c.board));
    EXPECT_EQ(board.find('\x1a'), std::string::npos);
    ASSERT_GE(board.size(), 2u);
    EXPECT_EQ(board.substr(board.size() - 2), "\r\n");
    std::vector<std::string> lines = Lines(board);
    lines.pop_back();
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF";
    }
    ASSERT_EQ(lines.size(), c.lineStarts.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].rfind(c.lineStarts[i], 0), 0u) << "line " << i + 1;
    }
  }
}

// --- Where the board goes ------------------------------------------------------

TEST(BoardFileName, DefaultNameInGameDirectoryOrNameAloneOrStandardOutput) {
  struct Case {
    const char* logDir;
    std::vector<std::string> arguments;
    const char* board;  // empty: standard output
    const char* expected;
  } cases[] = {
      {"", {"/TEXT"}, "Rankvold.TXT", "four.txt"},
      {"game1", {"/ANSI", "/GDIR=game1/"}, "game1/Rankvold.ANS", "four.ans"},
      {"game1", {"/CAT", "/GDIR=game1/"}, "game1/Rankvold.BBS", "four.bbs"},
      // "/NAME=" is used alone: no game directory in front of it.
      {"game1", {"/ANSI", "/GDIR=game1/", "/NAME=scores.ans"}, "scores.ans", "four.ans"},
      {"game1", {"/NAME=boards/game1.txt", "/GDIR=game1/", "/text"}, "boards/game1.txt", "four.txt"},
      {"game1", {"/CAT", "/GDIR=game1/", "/NAME="}, "", "four.bbs"},
      {"", {"/NAME=", "/ANSI"}, "", "four.ans"},
      // A name that leads to a pipe through the system's links is written
      // directly, like any name that is not a regular file.
      {"game1", {"/CAT", "/GDIR=game1/", "/NAME=/dev/stdout"}, "", "four.bbs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    Game game("four", c.logDir);
    fs::create_directories(game / "boards");
    std::vector<std::string> before = ListTree(game.path());
    ProgramRun run = game.Run(c.arguments);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    std::vector<std::string> added = Added(before, ListTree(game.path()));
    if (*c.board == '\0') {
      // Nothing on standard output before or after the board.
      EXPECT_EQ(run.standardOutput, Expected(c.expected));
      EXPECT_EQ(added, std::vector<std::string>{});
    } else {
      EXPECT_EQ(run.standardOutput, "");
      EXPECT_EQ(ReadFile(game / c.board), Expected(c.expected));
      EXPECT_EQ(added, std::vector<std::string>{c.board});
    }
  }
}

TEST(BoardFileName, DefaultNameFoundInAnyLetterCase) {
  struct Case {
    std::vector<std::string> present;  // entries in the game directory beforehand
    const char* replaced;              // the entry that gets the board
  } cases[] = {
      {{}, "Rankvold.ANS"},
      {{"Rankvold.ANS"}, "Rankvold.ANS"},
      {{"rankvold.ans"}, "rankvold.ans"},
      {{"RANKVOLD.ANS"}, "RANKVOLD.ANS"},
      {{"RankVold.Ans", "Other.ANS"}, "RankVold.Ans"},
      // Two candidates: neither is taken, the name is created as spelt.
      {{"rankvold.ans", "RANKVOLD.ANS"}, "Rankvold.ANS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replaced);
    Game game("four");
    for (const std::string& name : c.present) WriteFile(game / ("game1/" + name), "old " + name);
    ProgramRun run = game.Run({"/ANSI", "/GDIR=game1/"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(ReadFile(game / (std::string("game1/") + c.replaced)), Expected("four.ans"));
    for (const std::string& name : c.present) {
      if (name != c.replaced) {
        EXPECT_EQ(ReadFile(game / ("game1/" + name)), "old " + name);
      }
    }
    std::vector<std::string> expected = {"game1", "game1/Error.Log", "game1/Score.Log"};
    expected.push_back(std::string("game1/") + c.replaced);
    for (const std::string& name : c.present) expected.push_back("game1/" + name);
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(ListTree(game.path()), expected);
  }
}

// --- Replacing the old board ---------------------------------------------------

TEST(BoardReplacement, LongerOldBoardLeavesNothingBehind) {
  Game game("four");
  WriteFile(game / "game1/Rankvold.TXT", std::string(20000, 'x') + "\r\n");
  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(game / "game1/Rankvold.TXT"), Expected("four.txt"));
  EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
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
    if (std::string(c.link) != "game1/Rankvold.TXT") arguments.push_back(std::string("/NAME=") + c.link);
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

// --- Boards that cannot be written ---------------------------------------------

TEST(BoardFailure, PathMessageLeavesTheOldBoardAsItWas) {
  struct Case {
    const char* name;  // "/NAME=" value; empty: the default name
    const char* readOnly;  // an existing board without any write bit
  } cases[] = {
      {"nowhere/board.txt", nullptr},
      {"nowhere/deeper/board.txt", nullptr},
      {"game1", nullptr},    // a directory
      {"game1/", nullptr},
      {"locked.txt", "locked.txt"},
      {"", "game1/Rankvold.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game("four");
    const std::string old = "old board\r\n" + std::string(3000, '#');
    if (c.readOnly != nullptr) {
      WriteFile(game / c.readOnly, old);
      chmod((game / c.readOnly).c_str(), 0444);
    }
    std::vector<std::string> before = ListTree(game.path());
    std::vector<std::string> arguments = {"/TEXT", "/GDIR=game1/"};
    if (*c.name != '\0') arguments.push_back(std::string("/NAME=") + c.name);
    ProgramRun run = game.Run(arguments);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find(std::string(kBadPath) + "\n"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(ListTree(game.path()), before);
    if (c.readOnly != nullptr) {
      EXPECT_EQ(ReadFile(game / c.readOnly), old);
      EXPECT_EQ(Mode(game / c.readOnly), 0444u);
    }
  }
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

// --- Atomic replacement --------------------------------------------------------

// A board program showing the file while rankvold runs must always find a
// whole board: the old one or the new one, never an empty or partial file.
TEST(BoardReplacement, ReaderNeverSeesAnEmptyOrPartialBoard) {
  Game game("four");
  const std::string text = Expected("four.txt");
  const std::string wildCat = Expected("four.bbs");
  const std::string board = game / "board";
  WriteFile(board, text);

  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::mutex mutex;
  std::vector<std::string> seen;  // what did not match either board
  std::thread reader([&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!stop && std::chrono::steady_clock::now() < deadline) {
      int fd = open(board.c_str(), O_RDONLY);
      std::string content;
      if (fd < 0) {
        content = "open failed";
      } else {
        char buffer[8192];
        for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) > 0;) {
          content.append(buffer, static_cast<std::size_t>(count));
        }
        close(fd);
      }
      ++reads;
      if (content != text && content != wildCat) {
        std::lock_guard<std::mutex> lock(mutex);
        if (seen.size() < 5) seen.push_back(content.substr(0, 80) + " (" + std::to_string(content.size()) + " bytes)");
      }
    }
  });
  int failedRuns = 0;
  for (int i = 0; i < 60; ++i) {
    ProgramRun run = game.Run({i % 2 ? "/TEXT" : "/CAT", "/GDIR=game1/", "/NAME=board"});
    if (run.timedOut || run.exitCode != 0) ++failedRuns;
  }
  stop = true;
  reader.join();
  EXPECT_EQ(failedRuns, 0);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(seen, std::vector<std::string>{});
  EXPECT_EQ(ReadFile(board), text);
  EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
}

}  // namespace
