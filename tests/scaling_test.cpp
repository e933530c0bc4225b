// What rankvold costs does not grow with what it does not need to read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/process_runner.h"

namespace {

const std::string kErrorLog = "a\r\nb\r\nc\r\nTurn processed:  42\r\n";
const std::string kHeader = "Race Score\r\n----------\r\n";
const std::string kRace = " Feds              10     1        1          1         1\r\n";

TEST(Scaling, HugeLogsAreReadInTheSameBoundedMemory) {
  TemporaryDirectory small;
  WriteFile(small / "Error.Log", kErrorLog);
  WriteFile(small / "Score.Log", kHeader + kRace);
  ProgramRun reference = RunProgram(RANKVOLD_PATH, {"/TEXT"}, {.workingDirectory = small.path()});
  ASSERT_EQ(reference.exitCode, 0);

  // A 2 GiB Score.Log whose header line never ends, and a 100 MB Error.Log
  // of millions of short lines after the turn.
  TemporaryDirectory huge;
  const off_t size = 100 * 1024 * 1024;
  WriteFile(huge / "Score.Log", "");
  ASSERT_EQ(truncate((huge / "Score.Log").c_str(), off_t{2} << 30), 0);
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
            "\nProcessing.. Please wait..\nCould not find the Score.Log for processing.\n"
            "  Score.Log: Line longer than 16 MiB\n");
#ifndef RANKVOLD_SANITIZED  // the sanitizers' own bookkeeping grows with the run
  EXPECT_LE(run.peakMemoryKilobytes, reference.peakMemoryKilobytes + 256)
      << "reference " << reference.peakMemoryKilobytes << " KB";
#endif
}

}  // namespace
