// rankvold on Windows: arguments come as UTF-16, and paths typed in any
// characters, with drive letters and backslashes, reach the files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = BOARD_DATA_DIR;

TEST(RankvoldOnWindows, PathsInAnyCharactersWithDriveAndBackslashes) {
  // "Spiel Zürich ß 夜": no single ANSI code page spells it.
  const std::string gameName = "Spiel Z\xc3\xbcrich \xc3\x9f \xe5\xa4\x9c";
  struct Case {
    std::vector<std::string> arguments;  // after the game directory's option
    std::string board;                   // below the scratch directory
  } cases[] = {
      {{"/ANSI"}, gameName + "\\Rankvold.ANS"},
      {{"/ANSI", "/NAME=Tafel \xe5\xa4\x9c.ans"}, "Tafel \xe5\xa4\x9c.ans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    TemporaryDirectory dir;
    std::string gameDir = Utf8Of(fs::absolute(PathOf(dir / gameName)).make_preferred());
    ASSERT_EQ(gameDir[1], ':');
    fs::create_directory(PathOf(gameDir));
    for (const char* log : {"Error.Log", "Score.Log"}) {
      fs::copy_file(PathOf(kData + "/logs/four/" + log), PathOf(gameDir + "\\" + log));
    }
    std::vector<std::string> arguments = {"/GDIR=" + gameDir + "\\"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ProgramRun run = RunProgram(RANKVOLD_PATH, arguments, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(ReadFile(dir / c.board), ReadFile(kData + "/expected/four.ans"));
  }
}

// A sysop's batch file, run by cmd.exe: the game directory has a blank in
// its name and ends in a backslash, in quotes whole or only its value, and
// options follow it. Each board is the expected one of the log set with
// game number 2 in its title row.
TEST(RankvoldOnWindows, ABatchFileWithQuotedPathsEndingInABackslash) {
  TemporaryDirectory dir;
  std::string base = Utf8Of(fs::absolute(PathOf(dir.path())).make_preferred());
  ASSERT_EQ(base[1], ':');
  const std::string game = base + "\\My Game";
  fs::create_directory(PathOf(game));
  for (const char* log : {"Error.Log", "Score.Log"}) {
    fs::copy_file(PathOf(kData + "/logs/four/" + log), PathOf(game + "\\" + log));
  }
  fs::copy_file(PathOf(RANKVOLD_PATH), PathOf(dir / "rankvold.exe"));
  WriteFile(dir / "night.bat",
            "@echo off\r\n"
            "rankvold.exe /ANSI \"/GDIR=" +
                game + "\\\" /GNUM=2 \"/NAME=" + base +
                "\\whole.ans\" >> run.log 2>&1\r\n"
                "echo whole %ERRORLEVEL%\r\n"
                "rankvold.exe /ANSI /GDIR=\"" +
                game + "\\\"\t/GNUM=2 /NAME=\"" + base +
                "\\value.ans\" >> run.log 2>&1\r\n"
                "echo value %ERRORLEVEL%\r\n");
  const char* shell = std::getenv("ComSpec");
  ProgramRun run = RunProgram(shell != nullptr ? shell : "C:\\windows\\system32\\cmd.exe",
                              {"/c", "night.bat"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput, "whole 0\r\nvalue 0\r\n") << ReadFileIfAny(dir / "run.log");
  std::string expected = ReadFile(kData + "/expected/four.ans");
  const std::string title = "VGA Planets Game 1 ";
  ASSERT_EQ(expected.find(title), expected.rfind(title));
  ASSERT_NE(expected.find(title), std::string::npos);
  expected.replace(expected.find(title), title.size(), "VGA Planets Game 2 ");
  EXPECT_EQ(ReadFileIfAny(dir / "whole.ans"), expected);
  EXPECT_EQ(ReadFileIfAny(dir / "value.ans"), expected);
}

TEST(RankvoldOnWindows, AMissingLogIsReportedOnACrLfLine) {
  TemporaryDirectory dir;
  ProgramRun run = RunProgram(RANKVOLD_PATH, {"/TEXT", "/GDIR=C:\\no such dir\\"},
                              {.workingDirectory = dir.path()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            "\r\nProcessing.. Please wait..\r\nCould not find the Turn Log to get Turn Number.\r\n"
            "  C:\\no such dir\\Error.Log: Path not found\r\n");
}

}  // namespace
