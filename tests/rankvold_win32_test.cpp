// rankvold on Windows: arguments come as UTF-16, and paths typed in any
// characters, with drive letters and backslashes, reach the files.
#include <gtest/gtest.h>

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
