// Both programs end, and say why, where the system gets in their way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/board_fixture.h"
#include "tests/support/process_runner.h"

namespace {

const std::string kStartLines = "\nProcessing.. Please wait..\n";
const std::string kErrorLog = "a\r\nb\r\nc\r\nTurn processed:  42\r\n";
const std::string kScoreLog =
    "Race Score\r\n----------\r\n Feds              10     1        1          1         1\r\n";
constexpr int kNobody = 65534;

// Holds a FIFO open for reading and writing, as a writer that never writes
// would: a program that waits for its data waits forever.
class HeldFifo {
 public:
  explicit HeldFifo(const std::string& path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
    fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_GE(fd_, 0);
  }
  ~HeldFifo() { close(fd_); }
  HeldFifo(const HeldFifo&) = delete;
  HeldFifo& operator=(const HeldFifo&) = delete;

 private:
  int fd_ = -1;
};

// What never ends in place of a file that both programs read: the run
// ends at once with the file's message and why, and no later run waits.
TEST(Robustness, EndlessInputsInPlaceOfTheFilesReadEndTheRunAtOnce) {
  const std::string kDoorConfig = "1\r\nK\r\n1\r\n0\r\nX\r\n0\r\n0\r\nE\r\nN\r\nT\r\n";
  struct Case {
    const char* program;
    const char* file;
    std::vector<std::pair<std::string, std::string>> others;  // name, bytes
    std::string message;
  } cases[] = {
      {RANKVOLD_PATH,
       "Error.Log",
       {{"Score.Log", kScoreLog}},
       kStartLines + "Could not find the Turn Log to get Turn Number.\n"},
      {RANKVOLD_PATH,
       "Score.Log",
       {{"Error.Log", kErrorLog}},
       kStartLines + "Could not find the Score.Log for processing.\n"},
      {DAILYHOST_PATH,
       "KTDDOOR.CFG",
       {},
       "Could not find the KTD Config File to get Information.\n"},
      {DAILYHOST_PATH,
       "KTDPGFS.DAT",
       {{"KTDDOOR.CFG", kDoorConfig}},
       "Could not find the KTD Game Config File to get Information.\n"
       "Log into the HKTD! Door to update or create it...\n"},
      {DAILYHOST_PATH,
       "GAMENAME.CFG",
       {{"KTDDOOR.CFG", kDoorConfig}, {"KTDPGFS.DAT", "/\r\n"}},
       "Could not find the KTD GameName File to get Information.\n"
       "Log into the HKTD! Door to update or create it...\n"},
  };
  for (const Case& c : cases) {
    for (const char* endless : {"/dev/zero", "held FIFO"}) {
      std::string label = std::string(c.file) + " as " + endless;
      TemporaryDirectory dir;
      for (const auto& [name, bytes] : c.others) WriteFile(dir / name, bytes);
      std::unique_ptr<HeldFifo> fifo;
      if (std::string(endless) == "/dev/zero") {
        ASSERT_EQ(symlink("/dev/zero", (dir / c.file).c_str()), 0);
      } else {
        fifo = std::make_unique<HeldFifo>(dir / c.file);
      }
      bool rankvold = c.program == std::string(RANKVOLD_PATH);
      std::string path = rankvold ? c.file : dir / c.file;
      std::string want = c.message + "  " + path + ": Not a regular file\n";
      for (int run = 1; run <= 2; ++run) {
        ProgramRun ended = RunProgram(
            c.program, rankvold ? std::vector<std::string>{"/TEXT"} : std::vector<std::string>{},
            {.workingDirectory = dir.path(), .timeoutSeconds = 10});
        EXPECT_FALSE(ended.timedOut) << label;
        EXPECT_EQ(ended.exitCode, 1) << label;
        // The second run finds the door free as the first did.
        EXPECT_EQ(ended.standardError, want) << label << ", run " << run;
      }
    }
  }
}

TEST(Robustness, ABoardToAClosedPipeEndsWithAWriteErrorNotASignal) {
  TemporaryDirectory dir;
  WriteFile(dir / "Error.Log", kErrorLog);
  WriteFile(dir / "Score.Log", kScoreLog);
  ProgramRun run = RunProgram(RANKVOLD_PATH, {"/TEXT", "/NAME="},
                              {.workingDirectory = dir.path(), .closedStandardOutput = true});
  EXPECT_EQ(run.exitCode, 101);
  EXPECT_EQ(run.standardError, kStartLines);
}

// Started as `rankvold /TEXT <&- >&- 2>&-`: whatever it opens takes none
// of the standard numbers, so the board is written whole and no console
// line lands in a log.
TEST(Robustness, StartedWithTheStandardStreamsClosedWritesTheBoardAndLeavesTheLogs) {
  Game game("four", "");
  ProgramRun run = game.Run({"/TEXT"}, {.closedStandardStreams = true});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(game / "Rankvold.TXT"), Expected("four.txt"));
  for (const char* log : {"Error.Log", "Score.Log"})
    EXPECT_EQ(ReadFile(game / log), ReadFile(kData + "/logs/four/" + log)) << log;
}

// Out of descriptors (ulimit -n from 3 to 12): a run either does all it
// does, or ends at the first open that finds none left with the run-time
// error 004 at that file's name, never with a message that blames the file.
// The door's list of pending games stays for the next run.
TEST(Robustness, OutOfDescriptorsEndsWithRuntimeError004AtTheFile) {
  if (UnderEmulator()) GTEST_SKIP() << "qemu-user opens descriptors of its own";
#ifdef RANKVOLD_SANITIZED
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  const std::string kOldTurns =
      "turn,name,score,planets,starbases,capitalShips,freighters\r\n50,A,1,1,1,1,1\r\n";
  struct Program {
    const char* what;
    const char* path;
    std::vector<std::string> arguments;
    std::string console;             // of a complete run
    std::vector<std::string> files;  // that the run-time error may name
  } programs[] = {
      {"rankvold",
       RANKVOLD_PATH,
       {"/ANSI", "/HIST"},
       kStartLines,
       {"Error.Log", "Score.Log", "Rankvold.csv", "Rankvold.csv.bak", "Rankvold.ANS"}},
      {"dailyhost",
       DAILYHOST_PATH,
       {"--log=night.log"},
       "",
       {"night.log", ".dailyhost-lock", "KTDDOOR.CFG", "GAMENAME.CFG", "KTDPGFS.DAT",
        ".dailyhost-journal", "Error.Log"}},
      {"dailyhost with backups",
       DAILYHOST_PATH,
       {"--backup=2"},
       "",
       {".dailyhost-lock", "KTDDOOR.CFG", "GAMENAME.CFG", "KTDPGFS.DAT", ".dailyhost-journal",
        "Error.Log", "BACKUP/GAME1", "BACKUP/GAME2", "BACKUP/GAME1/date-", "BACKUP/GAME2/date-"}},
  };
  for (const Program& program : programs) {
    int complete = 0;
    for (int limit = 3; limit <= 12; ++limit) {
      std::string label = std::string(program.what) + " at ulimit -n " + std::to_string(limit);
      TemporaryDirectory dir;
      WriteFile(dir / "Error.Log", kErrorLog);
      WriteFile(dir / "Score.Log", kScoreLog);
      WriteFile(dir / "Rankvold.csv", kOldTurns);
      WriteFile(dir / "KTDDOOR.CFG", "1\r\nK\r\n2\r\n");
      WriteFile(dir / "GAMENAME.CFG", "A 1111111\r\nB 1111111\r\n");
      WriteFile(dir / "KTDPGFS.DAT", "/\r\n/\r\n");
      // Not a script: a shell needs descriptors above the limit.
      std::filesystem::copy_file("/bin/true", dir / "HOST.EXE");
      for (const char* game : {"GAME1", "GAME2"}) {
        std::filesystem::create_directory(dir / game);
        WriteFile(dir / game + "/PLAYER1.TRN", "turn");
      }
      ProgramRun run = RunProgram(program.path, program.arguments,
                                  {.workingDirectory = dir.path(), .openFileLimit = limit});
      // With its three streams open, the dynamic loader has no descriptor
      // left for the C library: nothing of the program runs.
      if (limit == 3 && run.exitCode == 127 &&
          run.standardError.find("error while loading shared libraries") != std::string::npos) {
        continue;
      }
      if (run.exitCode == 0) {
        ++complete;
        EXPECT_EQ(run.standardError, program.console) << label;
        EXPECT_EQ(run.standardOutput, "") << label;
        continue;
      }
      EXPECT_EQ(run.exitCode, 4) << label << ": " << run.standardError;
      EXPECT_EQ(run.standardError, program.console) << label;
      // "Runtime error 004 at FILE.", the launcher's files named by their
      // paths in the door, a copy by the time of the run.
      const std::string start = "Runtime error 004 at ";
      const std::string& report = run.standardOutput;
      ASSERT_GT(report.size(), start.size() + 2) << label;
      EXPECT_EQ(report.substr(0, start.size()), start) << label;
      EXPECT_EQ(report.substr(report.size() - 2), ".\n") << label;
      std::string named = report.substr(start.size(), report.size() - start.size() - 2);
      if (named.rfind(dir.path() + "/", 0) == 0) named = named.substr(dir.path().size() + 1);
      if (named.find("/date-") != std::string::npos)
        named = named.substr(0, named.find("/date-") + 6);
      EXPECT_NE(std::find(program.files.begin(), program.files.end(), named), program.files.end())
          << label << ": " << report;
      if (program.path == std::string(DAILYHOST_PATH)) {
        EXPECT_EQ(ReadFile(dir / "KTDPGFS.DAT"), "/\r\n/\r\n") << label;
      }
    }
    // With enough of them the whole run is made.
    if (program.path == std::string(RANKVOLD_PATH)) {
      EXPECT_GT(complete, 0);
    }
  }
}

class AsAnotherUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a program as another user";
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    for (const char* program : {RANKVOLD_PATH, DAILYHOST_PATH}) CopyRunnableByAll(program, bin);
  }
  // The copy of `program` that the other user may run.
  std::string Runnable(const char* program) const {
    return bin / std::filesystem::path(program).filename().string();
  }
  TemporaryDirectory bin;
  TemporaryDirectory dir;
};

TEST_F(AsAnotherUser, AWritableBoardInADirectoryThatIsNotIsWrittenInPlace) {
  WriteFile(dir / "Error.Log", kErrorLog);
  WriteFile(dir / "Score.Log", kScoreLog);
  WriteFile(dir / "Rankvold.TXT", "old board\r\n");
  ASSERT_EQ(chmod((dir / "Rankvold.TXT").c_str(), 0666), 0);
  ProgramRun run = RunProgram(Runnable(RANKVOLD_PATH), {"/TEXT"},
                              {.workingDirectory = dir.path(), .userId = kNobody});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  std::string board = ReadFile(dir / "Rankvold.TXT");
  EXPECT_EQ(board.size(), 21u * 81u);
  EXPECT_EQ(board.substr(0, 4), " \xda\xc4\xc4");
}

// A door directory that its user may search and write but not list
// (0333): the lock holds there all the same. Of two launchers started
// together one runs the host; the other finds the door locked or, coming
// later, no list of pending games. Never do both run it.
TEST_F(AsAnotherUser, LaunchersInADoorDirectoryThatCannotBeListedNeverBothRunTheHost) {
  ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
  WriteFile(dir / "KTDDOOR.CFG", "1\r\nX\r\n1\r\n");
  WriteFile(dir / "GAMENAME.CFG", "1111111\r\n");
  // Each host run adds a line to hosts.log: "overlap" when it finds the
  // mark of another that runs (made with O_EXCL, by set -C), else "host".
  WriteFile(dir / "HOST.EXE",
            "#!/bin/sh\n"
            "if (set -C; : >running) 2>/dev/null; then\n"
            "  echo host >>hosts.log; sleep 0.05; rm -f running\n"
            "else\n"
            "  echo overlap >>hosts.log\n"
            "fi\n");
  ASSERT_EQ(chmod((dir / "HOST.EXE").c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0333), 0);
  const RunOptions asNobody{.workingDirectory = dir.path(), .userId = kNobody};
  constexpr int kPairs = 20;
  std::string hosts;
  for (int pair = 0; pair < kPairs; ++pair) {
    WriteFile(dir / "KTDPGFS.DAT", "/\r\n");  // the host alone
    // Each pair a night of its own: the journal would keep the game from
    // being hosted twice on one day.
    std::remove((dir / ".dailyhost-journal").c_str());
    ProgramRun second;
    std::thread alongside([&] { second = RunProgram(Runnable(DAILYHOST_PATH), {}, asNobody); });
    ProgramRun first = RunProgram(Runnable(DAILYHOST_PATH), {}, asNobody);
    alongside.join();
    EXPECT_EQ(std::min(first.exitCode, second.exitCode), 0) << first.standardError;
    EXPECT_EQ(std::max(first.exitCode, second.exitCode), 1) << second.standardError;
    hosts += "host\n";
  }
  EXPECT_EQ(ReadFile(dir / "hosts.log"), hosts);
}

// Where the lock file cannot be made (a door directory its user may not
// write) or opened (one that a run of another user made), the run stops
// before it reads anything.
TEST_F(AsAnotherUser, ALockFileThatCannotBeMadeOrOpenedStopsTheRun) {
  TemporaryDirectory notes;
  ASSERT_EQ(chmod(notes.path().c_str(), 0777), 0);
  for (bool lockOfAnotherUser : {false, true}) {
    SCOPED_TRACE(lockOfAnotherUser ? "a lock file of another user" : "a read-only door directory");
    TemporaryDirectory door;
    ASSERT_EQ(chmod(door.path().c_str(), 0755), 0);
    WriteFile(door / "KTDDOOR.CFG", "1\r\nX\r\n1\r\n");
    WriteFile(door / "KTDPGFS.DAT", "/\r\n");
    WriteFile(door / "GAMENAME.CFG", "1111111\r\n");
    WriteFile(door / "HOST.EXE", "#!/bin/sh\necho host >>" + notes / "starts.log" + "\n");
    ASSERT_EQ(chmod((door / "HOST.EXE").c_str(), 0755), 0);
    if (lockOfAnotherUser) {
      ASSERT_EQ(chown(door.path().c_str(), kNobody, kNobody), 0);
      WriteFile(door / ".dailyhost-lock", "");
      ASSERT_EQ(chmod((door / ".dailyhost-lock").c_str(), 0600), 0);
    }
    ProgramRun run = RunProgram(Runnable(DAILYHOST_PATH), {},
                                {.workingDirectory = door.path(), .userId = kNobody});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, "Could not lock the door directory.\n  " +
                                     door / ".dailyhost-lock" + ": Access denied\n");
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_FALSE(FileExists(notes / "starts.log"));
    EXPECT_TRUE(FileExists(door / "KTDPGFS.DAT"));
  }
}

}  // namespace
