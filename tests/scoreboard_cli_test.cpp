#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scoreboard/settings.h"
#include "tests/support/expected_help.h"
#include "tests/support/process_runner.h"
#include "tests/support/test_text.h"

namespace {

RunSettings Parse(const std::vector<const char*>& arguments) {
  return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ParseCommandLine, ReadsOptionsInAnyLetterCaseAndTheLastOneWins) {
  struct Case {
    std::vector<const char*> arguments;
    OutputStyle style;
    const char* gameDir;
    std::int32_t gameNumber;
    bool nameGiven;
    const char* outputName;
  } cases[] = {
      {{"/text"}, OutputStyle::kText, "", 1, false, ""},
      {{"/Ansi"}, OutputStyle::kAnsi, "", 1, false, ""},
      {{"/cat"}, OutputStyle::kWildCat, "", 1, false, ""},
      {{"/TEXTS", "TEXT", " /ANSI", "/ca"}, OutputStyle::kNone, "", 1, false, ""},
      {{"/utf8"}, OutputStyle::kUtf8, "", 1, false, ""},
      {{"/Sync"}, OutputStyle::kSync, "", 1, false, ""},
      {{"/PIPE"}, OutputStyle::kPipe, "", 1, false, ""},
      {{"/html"}, OutputStyle::kHtml, "", 1, false, ""},
      {{"/Json"}, OutputStyle::kJson, "", 1, false, ""},
      {{"/UTF-8", "--ansi", "/ANSII", "/HTM", "/SAUCE"}, OutputStyle::kNone, "", 1, false, ""},
      {{"/HTML", "/ANSI", "/SAUCE", "/GDIR=a/"}, OutputStyle::kAnsi, "a/", 1, false, ""},
      // Paths keep the letter case they were typed in.
      {{"/GDir=games/Game1/"}, OutputStyle::kNone, "games/Game1/", 1, false, ""},
      // The value always starts at the 7th character.
      {{"x/GDIR=dir/"}, OutputStyle::kNone, "=dir/", 1, false, ""},
      {{"/GDIR="}, OutputStyle::kNone, "", 1, false, ""},
      {{"/GDIR=a/", "/TEXT", "/ANSI"}, OutputStyle::kAnsi, "a/", 1, false, ""},
      {{"/ANSI", "/TEXT", "/GDIR=a/", "/GDIR=b/"}, OutputStyle::kText, "b/", 1, false, ""},
      {{"/gnum=12"}, OutputStyle::kNone, "", 12, false, ""},
      {{"/GNUM="}, OutputStyle::kNone, "", 0, false, ""},
      {{"/GNUM=abc"}, OutputStyle::kNone, "", 0, false, ""},
      {{"/GNUM=1234"}, OutputStyle::kNone, "", 1234, false, ""},
      {{"/GNUM=40000"}, OutputStyle::kNone, "", 40000, false, ""},
      {{"/GNUM=$0c"}, OutputStyle::kNone, "", 12, false, ""},
      {{"/GNUM=-3", "/GNUM=7"}, OutputStyle::kNone, "", 7, false, ""},
      {{"/Name=Boards/Game.ans"}, OutputStyle::kNone, "", 1, true, "Boards/Game.ans"},
      {{"/NAME="}, OutputStyle::kNone, "", 1, true, ""},
      {{"/NAME=a", "/GDIR=b/"}, OutputStyle::kNone, "b/", 1, true, "a"},
      // One argument can carry several markers; each takes the same value.
      {{"/GDIR=/NAME=x"}, OutputStyle::kNone, "/NAME=x", 1, true, "/NAME=x"},
  };
  for (const Case& c : cases) {
    RunSettings settings = Parse(c.arguments);
    std::string label = c.arguments[0];
    EXPECT_EQ(settings.style, c.style) << label;
    EXPECT_EQ(Str(settings.gameDir), c.gameDir) << label;
    EXPECT_EQ(settings.gameNumber, c.gameNumber) << label;
    EXPECT_EQ(settings.nameGiven, c.nameGiven) << label;
    EXPECT_EQ(Str(settings.outputName), c.outputName) << label;
  }
}

TEST(ParseCommandLine, SauceAndSortAreAskedForInAnyLetterCaseAndAreNoStyle) {
  struct Case {
    std::vector<const char*> arguments;
    bool sauce;
    bool sort;
  } cases[] = {
      {{"/ANSI"}, false, false},
      {{"/ANSI", "/sauce"}, true, false},
      {{"/Sauce", "/TEXT"}, true, false},
      {{"/SAUCE=1", "/SAUCES", "SAUCE"}, false, false},
      {{"/sort"}, false, true},
      {{"/HTML", "/Sort", "/SAUCE"}, true, true},
      {{"/SORTED", "SORT", "/SORT=1", "-sort"}, false, false},
  };
  for (const Case& c : cases) {
    RunSettings settings = Parse(c.arguments);
    EXPECT_EQ(settings.sauce, c.sauce) << c.arguments[0];
    EXPECT_EQ(settings.sort, c.sort) << c.arguments[0];
    if (c.arguments[0] == std::string("/sort")) {
      EXPECT_EQ(settings.style, OutputStyle::kNone);
    }
  }
}

TEST(HelpScreen, WithoutATerminalOnlyTheLinesAreWritten) {
  TemporaryDirectory dir;
  ProgramRun run = RunProgram(RANKVOLD_PATH, {}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError,
            ConsoleLines(std::string("\n"
                                     "Processing.. Please wait..\n"
                                     "VGA Planets Score Board Generator. Version I.I\n"
                                     "For use with Halvorsk's Game of Economic Conquest.\n"
                                     "\n") +
                         kExpectedHelpTable));
  EXPECT_TRUE(std::filesystem::is_empty(PathOf(dir.path())));
}

// A misspelt style is said so, but the run still ends as one that was
// asked for nothing.
TEST(RunSequence, WithoutAStyleNothingIsReadOrWrittenAndTheConsoleSaysSo) {
  const std::vector<std::vector<std::string>> cases = {
      {"/GNUM=5", "/GDIR=nowhere/", "/NAME=x.ans"},
      {"--ansi", "/GDIR=nowhere/"},
      {"/ANSII"},
      {"/SAUCE"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    TemporaryDirectory dir;
    ProgramRun run = RunProgram(RANKVOLD_PATH, arguments, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.exitCode, 0) << arguments[0];
    EXPECT_EQ(run.standardError,
              ConsoleLines("\nProcessing.. Please wait..\n"
                           "No board style was given, so no board was written.\n"))
        << arguments[0];
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_TRUE(std::filesystem::is_empty(PathOf(dir.path())));
  }
}

}  // namespace
