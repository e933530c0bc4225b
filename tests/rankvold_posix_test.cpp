// rankvold on POSIX: the help screen on a terminal, and a read that fails
// after the open.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/expected_help.h"
#include "tests/support/process_runner.h"
#include "tests/support/test_text.h"

namespace {

TEST(HelpScreen, OnATerminalClearsPlacesAndColoursTheBanner) {
  ProgramRun run = RunProgram(RANKVOLD_PATH, {}, {.pseudoTerminal = true});
  EXPECT_EQ(run.exitCode, 1);
  // The terminal turns each LF into CR LF.
  const std::string clear = "\x1b[2J\x1b[H";
  EXPECT_EQ(run.standardError,
            clear + "\r\nProcessing.. Please wait..\r\n" +  // the start-up lines
                clear +                                     // the help screen clears them
                "\x1b[22;32;40m"                            // green on black
                "\x1b[2;17H"
                "VGA Planets Score Board Generator. Version I.I\r\n"
                "\x1b[3;13H"
                "For use with Halvorsk's Game of Economic Conquest.\r\n"
                "\r\n"       // row 4 stays empty
                "\x1b[0m" +  // the start-up colours back
                WithCrLf(kExpectedHelpTable));
}

TEST(RankvoldReads, AFailedReadEndsWithTheRuntimeErrorReport) {
  // Reading the process's own memory file at offset 0 fails with an I/O
  // error: a real read failure after a successful open.
  TemporaryDirectory dir;
  WriteFile(
      dir / "Score.Log",
      "Race Score\r\n----------\r\n Feds              10     1        1          1         1\r\n");
  ASSERT_EQ(symlink("/proc/self/mem", (dir / "Error.Log").c_str()), 0);
  ProgramRun run = RunProgram(RANKVOLD_PATH, {"/TEXT"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.exitCode, 100);
  EXPECT_EQ(run.standardOutput, "Runtime error 100 at Error.Log line 1.\n");
  EXPECT_EQ(run.standardError, "\nProcessing.. Please wait..\n");
  EXPECT_FALSE(FileExists(dir / "Rankvold.TXT"));
}

}  // namespace
