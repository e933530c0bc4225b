// The board file on POSIX: permission bits and umask, symbolic links,
// FIFOs and devices, and a write that fails halfway; and what another user
// of the machine can do to it: links, a name swapped during the run, a
// board written in place, and runs ended by signals.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/board_fixture.h"
#include "tests/support/traced_run_posix.h"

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

// A reader that holds the FIFO open and stops reading: what fits in the
// pipe gets there, and after 30 seconds without progress the run ends.
TEST(BoardFailure, FifoWhoseReaderStopsReadingEndsWithRuntimeError101) {
  Game game("four");
  ASSERT_EQ(mkfifo((game / "board.fifo").c_str(), 0644), 0);
  int reader = open((game / "board.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // One page: less than the page board.
  ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, 4096), 4096);
  RunOptions options;
  options.timeoutSeconds = 60;
  ProgramRun run = game.Run({"/HTML", "/GDIR=game1/", "/NAME=board.fifo"}, options);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 101);
  EXPECT_EQ(run.standardOutput, "Runtime error 101 at board.fifo.\n");
  EXPECT_EQ(run.standardError,
            "\nProcessing.. Please wait..\n  board.fifo: No progress for 30 seconds\n");
  std::string received;
  char buffer[4096];
  for (ssize_t count; (count = read(reader, buffer, sizeof buffer)) > 0;) {
    received.append(buffer, static_cast<std::size_t>(count));
  }
  close(reader);
  EXPECT_EQ(received, Expected("four.html").substr(0, 4096));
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

// --- Another user of the machine ------------------------------------------------

const std::string kStartLines = "\nProcessing.. Please wait..\n";
constexpr uid_t kNobody = 65534;

std::string PathMessage(const std::string& name, const std::string& reason) {
  return kStartLines + kBadPath + "\n  " + name + ": " + reason + "\n";
}

// A file as an attacker would want to change it: its bytes, mode and owner,
// the entry itself when it is a link.
struct FileState {
  bool exists = false;
  std::string bytes;  // a link's target
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  bool operator==(const FileState&) const = default;
};

void PrintTo(const FileState& state, std::ostream* out) {
  if (!state.exists) {
    *out << "(none)";
    return;
  }
  *out << std::oct << state.mode << std::dec << " " << state.owner << ":" << state.group << " "
       << state.bytes.size() << " bytes \"" << state.bytes.substr(0, 40) << "\"";
}

FileState StateOf(const std::string& path) {
  FileState state;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return state;
  state.exists = true;
  state.mode = info.st_mode;
  state.owner = info.st_uid;
  state.group = info.st_gid;
  if (S_ISLNK(info.st_mode)) {
    state.bytes = fs::read_symlink(path).string();
  } else if (S_ISREG(info.st_mode)) {
    state.bytes = ReadFile(path);
  }
  return state;
}

void MakeLink(const std::string& pointsTo, const std::string& path, uid_t owner) {
  ASSERT_EQ(symlink(pointsTo.c_str(), path.c_str()), 0) << path;
  ASSERT_EQ(lchown(path.c_str(), owner, owner), 0) << path;
}

// Runs as root, as rankvold often does, with nobody as the other user.
class AsRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, and another user to play the attacker";
  }
};

// A game directory that another user may write, and a root-only file
// elsewhere that they would like to see replaced.
class SharedGame : public AsRoot {
 protected:
  void SetUp() override {
    AsRoot::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(chmod((game / "game1").c_str(), 0777), 0);
    fs::create_directories(vault);
    ASSERT_EQ(chmod(vault.c_str(), 0700), 0);
    WriteFile(victim, "root:secret\n");
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
  }
  Game game{"four"};
  const std::string vault = game / "vault";
  const std::string victim = game / "vault/victim";
};

TEST_F(SharedGame, LinksOfOtherUsersAreNotFollowedAnywhereInThePath) {
  struct Case {
    const char* what;
    const char* link;      // below the scratch directory
    const char* pointsTo;  // below vault/
    uid_t owner;
    const char* name;  // "/NAME=" value; empty: the default board
    bool followed;
  } cases[] = {
      {"another user's link to a root-only file", "game1/Rankvold.ANS", "victim", kNobody, "",
       false},
      {"a dangling link", "game1/Rankvold.ANS", "created.ans", kNobody, "", false},
      {"a link to a directory", "game1/Rankvold.ANS", "", kNobody, "", false},
      {"a middle component", "game1/boards", "", kNobody, "game1/boards/victim", false},
      {"the running user's own link", "game1/Rankvold.ANS", "victim", 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string link = game / c.link;
    std::error_code ignored;
    fs::remove(link, ignored);
    WriteFile(victim, "root:secret\n");
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    MakeLink(vault + "/" + c.pointsTo, link, c.owner);
    const FileState victimBefore = StateOf(victim);
    const FileState linkBefore = StateOf(link);
    const std::vector<std::string> before = ListTree(game.path());

    std::vector<std::string> arguments = {"/ANSI", "/GDIR=game1/"};
    if (*c.name != '\0') arguments.push_back(std::string("/NAME=") + c.name);
    ProgramRun run = game.Run(arguments);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(StateOf(link), linkBefore);
    if (c.followed) {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.standardError, kStartLines);
      FileState replaced = victimBefore;
      replaced.bytes = Expected("four.ans");
      EXPECT_EQ(StateOf(victim), replaced);
    } else {
      EXPECT_EQ(run.exitCode, 1);
      const std::string name = *c.name != '\0' ? c.name : "game1/Rankvold.ANS";
      EXPECT_EQ(run.standardError, PathMessage(name, "Symbolic link owned by another user"));
      EXPECT_EQ(StateOf(victim), victimBefore);
      EXPECT_EQ(ListTree(game.path()), before);
    }
  }
}

// The name looked at more than once would let the other user show a file
// of their own when its mode and owner are taken and a link to the victim
// when it is replaced. They swap the two as fast as they can while root
// runs rankvold again and again.
TEST_F(SharedGame, ABoardNameSwappedWithALinkDuringTheRunNeverReachesTheVictim) {
  const std::string board = game / "game1/board";
  const std::string own = game / "game1/own";
  const std::string linkStep = game / "game1/.link";
  const std::string fileStep = game / "game1/.file";
  const FileState victimBefore = StateOf(victim);
  pid_t attacker = fork();
  ASSERT_GE(attacker, 0);
  if (attacker == 0) {
    gid_t group = kNobody;
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(kNobody) != 0) _exit(126);
    umask(0);
    int fd = open(own.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 || write(fd, "mine\n", 5) != 5 || close(fd) != 0) _exit(125);
    for (;;) {
      unlink(linkStep.c_str());
      if (symlink(victim.c_str(), linkStep.c_str()) == 0) rename(linkStep.c_str(), board.c_str());
      unlink(fileStep.c_str());
      if (link(own.c_str(), fileStep.c_str()) == 0) rename(fileStep.c_str(), board.c_str());
    }
  }
  while (!FileExists(board)) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  int runs = 0;
  int written = 0;
  int refused = 0;
  std::vector<std::string> unexpected;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline && StateOf(victim) == victimBefore) {
    ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/", "/NAME=game1/board"});
    ++runs;
    if (run.exitCode == 0 && run.standardError == kStartLines) {
      ++written;
    } else if (run.exitCode == 1 &&
               run.standardError ==
                   PathMessage("game1/board", "Symbolic link owned by another user")) {
      ++refused;
    } else if (run.exitCode != 1 ||
               run.standardError != PathMessage("game1/board", "Access denied")) {
      // The name changed between the look and the open of the old board.
      if (unexpected.size() < 5) unexpected.push_back(run.standardError);
    }
  }
  kill(attacker, SIGKILL);
  waitpid(attacker, nullptr, 0);

  EXPECT_EQ(StateOf(victim), victimBefore) << "after " << runs << " runs";
  EXPECT_EQ(unexpected, std::vector<std::string>{});
  EXPECT_GT(written, 0);
  EXPECT_GT(refused, 0);
  EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
}

// Written to the descriptor whatever it is connected to: a cron job's log
// gets the board after its earlier lines, and keeps the later ones.
TEST(BoardFileName, NamesOfTheStandardStreamsAreWrittenToThemNeverReplacingTheirFile) {
  struct Case {
    const char* name;
    const char* redirection;
    bool keepsOldLines;  // ">>" appends; ">" empties the log first
  } cases[] = {
      {"/dev/stdout", ">>", true}, {"/dev/fd/1", ">>", true}, {"/proc/self/fd/1", ">>", true},
      {"/dev/stderr", ">>", true}, {"/dev/fd/2", ">>", true}, {"own-link.ans", ">>", true},
      {"/dev/stdout", ">", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.redirection);
    Game game("four");
    ASSERT_EQ(symlink("/dev/stdout", (game / "own-link.ans").c_str()), 0);
    const std::string log = game / "night.log";
    WriteFile(log, "earlier night 1\nearlier night 2\n");
    const std::string script = "( echo before; " + ShellWords(RANKVOLD_PATH) +
                               " /ANSI /GDIR=game1/ /NAME=" + c.name + "; echo after ) " +
                               c.redirection + " night.log 2>&1";
    RunOptions options;
    options.workingDirectory = game.path();
    ProgramRun run = RunProgram("/bin/sh", {"-c", script}, options);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    const std::string earlier = c.keepsOldLines ? "earlier night 1\nearlier night 2\n" : "";
    EXPECT_EQ(ReadFile(log), earlier + "before\n" + kStartLines + Expected("four.ans") + "after\n");
    EXPECT_TRUE(fs::is_symlink(game / "own-link.ans"));
    fs::remove(game / "own-link.ans");  // the listing would follow it
    EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
  }
}

// The mode, and for root the owner, of the old board go to the new one or
// nothing is replaced. Neither call fails on a file one has just made, so
// the system is made to refuse it (a seccomp filter), as a file system
// without permission bits does.
TEST_F(AsRoot, AModeOrOwnerThatCannotBeCopiedEndsTheRunAndKeepsTheOldBoard) {
  if (UnderEmulator()) {
    GTEST_SKIP() << "qemu-user takes no seccomp filter from the program it runs, whose calls "
                    "it makes itself, numbered for the host";
  }
  struct Case {
    const char* what;
    long call;
    bool oldBoard;
  } cases[] = {
      {"mode of the old board", SYS_fchmod, true},
      {"mode of a new board", SYS_fchmod, false},
      {"owner of the old board", SYS_fchown, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game game("four");
    const std::string board = game / "game1/Rankvold.ANS";
    if (c.oldBoard) {
      WriteFile(board, "old board\r\n");
      ASSERT_EQ(chmod(board.c_str(), 0640), 0);
      ASSERT_EQ(chown(board.c_str(), kNobody, kNobody), 0);
    }
    const FileState old = StateOf(board);
    const std::vector<std::string> before = ListTree(game.path());
    RunOptions options;
    options.failingCall = c.call;
    ProgramRun run = game.Run({"/ANSI", "/GDIR=game1/"}, options);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, PathMessage("game1/Rankvold.ANS", "Access denied"));
    EXPECT_EQ(StateOf(board), old);
    EXPECT_EQ(ListTree(game.path()), before);
  }
}

// rankvold run by another user, who may write the board but not its
// directory.
class InPlace : public AsRoot {
 protected:
  void SetUp() override {
    AsRoot::SetUp();
    if (IsSkipped()) return;
    program = CopyRunnableByAll(RANKVOLD_PATH, bin);
    ASSERT_EQ(chmod(game.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod((game / "game1").c_str(), 0755), 0);
  }
  void PutOldBoard(const std::string& bytes) {
    WriteFile(board, bytes);
    ASSERT_EQ(chmod(board.c_str(), 0666), 0);
  }
  ProgramRun RunAsOtherUser() const {
    RunOptions options;
    options.workingDirectory = game.path();
    options.userId = static_cast<int>(kNobody);
    return RunProgram(program, {"/TEXT", "/GDIR=game1/"}, options);
  }
  TemporaryDirectory bin;
  std::string program;
  Game game{"four"};
  const std::string board = game / "game1/Rankvold.TXT";
};

TEST_F(InPlace, SaysSoNamingTheDirectoryAndLeavesExactlyTheNewBoard) {
  const std::string expected = Expected("four.txt");
  for (std::size_t oldSize : {expected.size(), std::size_t{20000}}) {
    SCOPED_TRACE(oldSize);
    PutOldBoard(std::string(oldSize, 'o'));
    FileState written = StateOf(board);
    ProgramRun run = RunAsOtherUser();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, kStartLines + "Could not write in " +
                                     fs::canonical(game / "game1").string() +
                                     ": the board is written in place.\n");
    written.bytes = expected;
    EXPECT_EQ(StateOf(board), written);
    EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
  }
}

// Written over, not emptied first: a board program reading it meanwhile
// finds all its bytes, some old, some new, never an empty or short board.
TEST_F(InPlace, AReaderNeverSeesAnEmptyOrShortBoard) {
  const std::size_t size = Expected("four.txt").size();
  PutOldBoard(std::string(size, 'o'));
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::mutex mutex;
  std::vector<std::size_t> sizes;  // the sizes of reads that were short
  std::thread reader([&] {
    while (!stop) {
      std::string content;
      if (!ReadWhileReplaceable(board, content)) continue;
      ++reads;
      if (content.size() != size) {
        std::lock_guard<std::mutex> lock(mutex);
        if (sizes.size() < 5) sizes.push_back(content.size());
      }
    }
  });
  int failedRuns = 0;
  for (int i = 0; i < 40; ++i) {
    ProgramRun run = RunAsOtherUser();
    if (run.timedOut || run.exitCode != 0) ++failedRuns;
  }
  stop = true;
  reader.join();
  EXPECT_EQ(failedRuns, 0);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(sizes, std::vector<std::size_t>{});
  EXPECT_EQ(ReadFile(board), Expected("four.txt"));
}

// --- Runs that end early ----------------------------------------------------------

// Stopped where the temporary file is complete and about to be synced, the
// run gets the signal there.
TEST(BoardSignals, SignalsThatEndTheRunRemoveTheTemporaryAndEndItAsTheyWould) {
  for (int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(number));
    Game game("four");
    const std::string board = game / "game1/Rankvold.ANS";
    WriteFile(board, "old board\r\n");
    const FileState old = StateOf(board);
    const std::vector<std::string> before = ListTree(game.path());
    bool temporaryThere = false;
    SignalledRun run =
        RunSignalledAtCall(RANKVOLD_PATH, {"/ANSI", "/GDIR=game1/"}, game.path(), SYS_fsync, number,
                           [&] { temporaryThere = HoldsTemporary(ListTree(game.path())); });
    if (!run.traced) GTEST_SKIP() << "tracing is not allowed here";
    ASSERT_TRUE(run.reachedCall);
    EXPECT_TRUE(temporaryThere);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(WTERMSIG(run.status), number);
    EXPECT_EQ(ListTree(game.path()), before);
    EXPECT_EQ(StateOf(board), old);
  }
}

// A killed run cannot remove its temporary file: the next run in that
// directory does, and only such files: of this pattern, of a process that
// is gone, regular and the running user's.
TEST_F(AsRoot, TheNextRunRemovesTheTemporaryOfAKilledRunAndNothingElse) {
  Game game("four");
  WriteFile(game / "game1/Rankvold.ANS", "old board\r\n");
  SignalledRun killed =
      RunSignalledAtCall(RANKVOLD_PATH, {"/ANSI", "/GDIR=game1/"}, game.path(), SYS_fsync, SIGKILL);
  if (!killed.traced) GTEST_SKIP() << "tracing is not allowed here";
  ASSERT_TRUE(killed.reachedCall);
  const std::string left = "game1/.rankvold-" + std::to_string(killed.pid) + "-0";
  ASSERT_TRUE(FileExists(game / left));

  const std::string dead = "game1/.rankvold-" + std::to_string(killed.pid);
  const std::string live = "game1/.rankvold-" + std::to_string(getpid()) + "-0";
  WriteFile(game / live, "a live run's");
  WriteFile(game / (dead + "-1"), "another user's");
  ASSERT_EQ(chown((game / (dead + "-1")).c_str(), kNobody, kNobody), 0);
  fs::create_directories(game / (dead + "-2"));
  MakeLink("../Rankvold.ANS", game / (dead + "-3"), 0);
  WriteFile(game / (dead + "-x"), "not the pattern");
  WriteFile(game / "game1/.rankvold-0-0", "not a process");
  std::vector<std::string> expected = ListTree(game.path());
  expected.erase(std::find(expected.begin(), expected.end(), left));
  expected.push_back("game1/Rankvold.TXT");

  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListTree(game.path()), expected);
  EXPECT_EQ(ReadFile(game / live), "a live run's");
}

}  // namespace
