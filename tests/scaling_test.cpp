// What rankvold costs does not grow with what it does not need to read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/process_runner.h"

namespace {

const std::string kErrorLog = "a\r\nb\r\nc\r\nTurn processed:  42\r\n";
const std::string kHeader = "Race Score\r\n----------\r\n";
const std::string kRace = " Feds              10     1        1          1         1\r\n";

// Feeds `head` and then `tail` over and over into a FIFO until the test
// ends. A program that reads to the end of such a log never ends. The FIFO
// is held open for reading and writing from the start, so that the program
// finds a writer whenever it opens it, and writes never fail for want of a
// reader.
class EndlessLog {
 public:
  EndlessLog(const std::string& path, const std::string& head, std::string tail) {
    EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
    fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(write(fd_, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    writer_ = std::thread([this, tail = std::move(tail)] {
      std::string block;
      while (block.size() < 65536) block += tail;
      std::size_t offset = 0;
      while (!stop_) {
        pollfd ready = {fd_, POLLOUT, 0};
        if (poll(&ready, 1, 10) <= 0) continue;
        ssize_t written = write(fd_, block.data() + offset, block.size() - offset);
        if (written > 0) offset = (offset + static_cast<std::size_t>(written)) % block.size();
      }
    });
  }
  ~EndlessLog() {
    stop_ = true;
    writer_.join();
    close(fd_);
  }

 private:
  int fd_ = -1;
  std::thread writer_;
  std::atomic<bool> stop_{false};
};

TEST(Scaling, ReadsOnlyTheFourLinesOfAnEndlessErrorLog) {
  TemporaryDirectory dir;
  WriteFile(dir / "Score.Log", kHeader + kRace);
  EndlessLog log(dir / "Error.Log", kErrorLog, "more host output\r\n");
  ProgramRun run =
      RunProgram(RANKVOLD_PATH, {"/TEXT"}, {.workingDirectory = dir.path(), .timeoutSeconds = 10});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_TRUE(FileExists(dir / "Rankvold.TXT"));
}

TEST(Scaling, StopsAtTheTwelfthRaceLineOfAnEndlessScoreLog) {
  TemporaryDirectory dir;
  WriteFile(dir / "Error.Log", kErrorLog);
  EndlessLog log(dir / "Score.Log", kHeader, kRace);
  ProgramRun run =
      RunProgram(RANKVOLD_PATH, {"/TEXT"}, {.workingDirectory = dir.path(), .timeoutSeconds = 10});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            "\nProcessing.. Please wait..\nScore.Log is messed up or missing.\n");
}

TEST(Scaling, HugeLogsAreReadInTheSameBoundedMemory) {
  TemporaryDirectory small;
  WriteFile(small / "Error.Log", kErrorLog);
  WriteFile(small / "Score.Log", kHeader + kRace);
  ProgramRun reference = RunProgram(RANKVOLD_PATH, {"/TEXT"}, {.workingDirectory = small.path()});
  ASSERT_EQ(reference.exitCode, 0);

  // 100 MB: a header line that never ends, and an Error.Log of millions of
  // short lines after the turn.
  TemporaryDirectory huge;
  const off_t size = 100 * 1024 * 1024;
  WriteFile(huge / "Score.Log", "");
  ASSERT_EQ(truncate((huge / "Score.Log").c_str(), size), 0);
  {
    // Written in blocks: the test's own memory is inherited by the child's
    // peak until it starts the program.
    std::string block;
    while (block.size() < 1024 * 1024) block += "x\r\n";
    int fd = open((huge / "Error.Log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, kErrorLog.data(), kErrorLog.size()),
              static_cast<ssize_t>(kErrorLog.size()));
    for (off_t done = 0; done < size; done += static_cast<off_t>(block.size())) {
      ASSERT_EQ(write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    }
    close(fd);
  }
  ProgramRun run = RunProgram(RANKVOLD_PATH, {"/TEXT"}, {.workingDirectory = huge.path()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            "\nProcessing.. Please wait..\nScore.Log is messed up or missing.\n");
#ifndef RANKVOLD_SANITIZED  // the sanitizers' own bookkeeping grows with the run
  EXPECT_LE(run.peakMemoryKilobytes, reference.peakMemoryKilobytes + 256)
      << "reference " << reference.peakMemoryKilobytes << " KB";
#endif
}

}  // namespace
