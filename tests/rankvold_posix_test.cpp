// rankvold on POSIX: the help screen on a terminal, and a read that fails
// after the open.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/expected_boards.h"
#include "tests/support/expected_help.h"
#include "tests/support/process_runner.h"
#include "tests/support/test_text.h"

namespace {

TEST(HelpScreen, OnATerminalClearsPlacesAndColoursTheBanner) {
  // A terminal that takes codes, whatever this test's own is.
  std::vector<std::string> arguments = {"-u", "NO_COLOR", "TERM=xterm"};
  for (const std::string& word : StartWords(RANKVOLD_PATH)) arguments.push_back(word);
  ProgramRun run = RunProgram("/usr/bin/env", arguments, {.pseudoTerminal = true});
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

// /QUIET on a terminal: not even the clear reaches it; what is said after
// the start-up lines still does.
TEST(Console, QuietLeavesTheTerminalAsItWas) {
  std::vector<std::string> arguments = {"-u", "NO_COLOR", "TERM=xterm"};
  for (const std::string& word : StartWords(RANKVOLD_PATH)) arguments.push_back(word);
  arguments.insert(arguments.end(),
                   {"/QUIET", "/ANSI", "/GDIR=" + kData + "/logs/four/", "/NAME=/dev/null"});
  ProgramRun run = RunProgram("/usr/bin/env", arguments, {.pseudoTerminal = true});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "");
  arguments.push_back("/TXET");
  run = RunProgram("/usr/bin/env", arguments, {.pseudoTerminal = true});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "Unknown parameter ignored: /TXET\r\n");
}

// With NO_COLOR or a dumb terminal only the lines reach the console, in
// both programs: the help screen, a board run, a launcher's night.
TEST(Console, NoColorOrADumbTerminalGetsTheLinesAlone) {
  const std::vector<std::vector<std::string>> environments = {{"NO_COLOR=1", "TERM=xterm"},
                                                              {"-u", "NO_COLOR", "TERM=dumb"}};
  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {RANKVOLD_PATH, {}},
      {RANKVOLD_PATH, {"/ANSI", "/GDIR=" + kData + "/logs/four/", "/NAME=/dev/null"}},
      {RANKVOLD_PATH, {"/ANSII"}},
      {DAILYHOST_PATH, {}},
  };
  for (const std::vector<std::string>& environment : environments) {
    for (const auto& [program, arguments] : runs) {
      TemporaryDirectory door;  // an empty door: dailyhost reports the missing list
      std::vector<std::string> command = environment;
      command.push_back(program);
      command.insert(command.end(), arguments.begin(), arguments.end());
      ProgramRun run = RunProgram("/usr/bin/env", command,
                                  {.workingDirectory = door.path(), .pseudoTerminal = true});
      SCOPED_TRACE(environment.back() + " " + program);
      EXPECT_FALSE(run.timedOut);
      EXPECT_NE(run.standardError.find("\r\n"), std::string::npos) << "no line at all";
      EXPECT_EQ(run.standardError.find('\x1b'), std::string::npos) << run.standardError;
    }
  }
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

// Paths as long as the system takes are used whole; longer ones are never
// used cut, and the run writes nothing.
TEST(LongPaths, AreUsedWholeOrRefusedWithNothingWritten) {
  TemporaryDirectory dir;
  // A real directory whose path passes 300 characters.
  std::string deep = dir.path();
  while (deep.size() < 300) deep += "/" + std::string(40, 'd');
  std::filesystem::create_directories(deep);
  for (const char* log : {"Error.Log", "Score.Log"}) {
    std::filesystem::copy_file(kData + "/logs/four/" + log, deep + "/" + log);
  }
  ProgramRun run = RunProgram(RANKVOLD_PATH, {"/ANSI", "/GDIR=" + deep + "/"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(ReadFile(deep + "/Rankvold.ANS"), Expected("four.ans"));
  const std::string named = deep + "/" + std::string(30, 'n') + ".ans";
  run = RunProgram(RANKVOLD_PATH, {"/ANSI", "/GDIR=" + deep + "/", "/NAME=" + named});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(ReadFile(named), Expected("four.ans"));

  // 5,000 characters: more than a path may hold (4,095 bytes). The detail
  // names what was held of it.
  const std::string tooLong = deep + "/" + std::string(5000 - deep.size() - 1, 'x');
  const std::string held = tooLong.substr(0, 4095);
  const std::vector<std::string> before = ListTree(dir.path());
  const std::string start = "\nProcessing.. Please wait..\n";
  run = RunProgram(RANKVOLD_PATH, {"/ANSI", "/GDIR=" + tooLong});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError, start + "Could not find the Turn Log to get Turn Number.\n  " +
                                   held + ": Path not found\n");
  run = RunProgram(RANKVOLD_PATH, {"/ANSI", "/GDIR=" + deep + "/", "/NAME=" + tooLong});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError, start + "The Path you gave is messed up.  Aborting Rankvold.\n  " +
                                   held + ": Path not found\n");
  EXPECT_EQ(ListTree(dir.path()), before);
}

}  // namespace

// Another user's history that the running user may read but not write:
// left byte for byte, the board written all the same.
TEST(History, AnotherUsersHistoryIsLeftAsItIsAndTheBoardWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, and another user to run as";
  TemporaryDirectory dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  WriteFile(dir / "Error.Log", "a\r\nb\r\nc\r\nHost turn number 7   done\r\n");
  WriteFile(
      dir / "Score.Log",
      "Race Score\r\n----------\r\n Feds              10     1        1          1         1\r\n");
  const std::string history =
      "turn,name,score,planets,starbases,capitalShips,freighters\r\n6,Feds,9,1,1,1,1\r\n";
  WriteFile(dir / "Rankvold.csv", history);
  ASSERT_EQ(chmod((dir / "Rankvold.csv").c_str(), 0644), 0);
  TemporaryDirectory bin;
  ProgramRun run = RunProgram(CopyRunnableByAll(RANKVOLD_PATH, bin), {"/TEXT", "/HIST"},
                              {.workingDirectory = dir.path(), .userId = 65534});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            "\nProcessing.. Please wait..\n"
            "The score history could not be read: left as it is.\n"
            "  Rankvold.csv: Access denied\n");
  EXPECT_EQ(ReadFile(dir / "Rankvold.csv"), history);
  EXPECT_TRUE(FileExists(dir / "Rankvold.TXT"));
}
