// Both programs end, and say why, where the system gets in their way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/process_runner.h"

namespace {

const std::string kStartLines = "\nProcessing.. Please wait..\n";
const std::string kErrorLog = "a\r\nb\r\nc\r\nTurn processed:  42\r\n";
const std::string kScoreLog =
    "Race Score\r\n----------\r\n Feds              10     1        1          1         1\r\n";
constexpr int kNobody = 65534;

TEST(Robustness, AFifoWithoutWriterInPlaceOfALogDoesNotHang) {
  TemporaryDirectory dir;
  WriteFile(dir / "Score.Log", kScoreLog);
  ASSERT_EQ(mkfifo((dir / "Error.Log").c_str(), 0644), 0);
  ProgramRun run =
      RunProgram(RANKVOLD_PATH, {"/TEXT"}, {.workingDirectory = dir.path(), .timeoutSeconds = 10});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError, kStartLines + "Error.Log is messed up or missing.\n");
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

class AsAnotherUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a program as another user";
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    // The build may lie below a directory that only its owner may enter.
    ASSERT_EQ(chmod(bin.path().c_str(), 0755), 0);
    for (const char* program : {RANKVOLD_PATH, DAILYHOST_PATH}) {
      std::string copy = Runnable(program);
      WriteFile(copy, ReadFile(program));
      ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    }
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

TEST_F(AsAnotherUser, ADoorDirectoryThatCannotBeLockedStillGetsItsRun) {
  // Searchable and writable but not readable: every name in it is known,
  // yet the directory cannot be opened to be locked.
  WriteFile(dir / "KTDDOOR.CFG", "1\r\nX\r\n0\r\n");
  WriteFile(dir / "KTDPGFS.DAT", "");
  WriteFile(dir / "GAMENAME.CFG", "");
  ASSERT_EQ(chmod(dir.path().c_str(), 0733), 0);
  ProgramRun run =
      RunProgram(Runnable(DAILYHOST_PATH), {}, {.workingDirectory = dir.path(), .userId = kNobody});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "Could not lock the door directory: running without the lock.\n");
  EXPECT_FALSE(FileExists(dir / "KTDPGFS.DAT"));
  chmod(dir.path().c_str(), 0755);
}

}  // namespace
