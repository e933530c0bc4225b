/*
 * Tests rankvold's command line from two sides. Parse calls ParseCommandLine inside the test
 * process and checks the fields of the RunSettings it returns. The other tests start the built
 * program with RunProgram in a fresh temporary directory and compare its exit code, its console
 * text and the files it leaves. Console text is compared whole, so an extra or missing message
 * fails a case. GameDir supplies a pair of logs for the runs that are meant to get as far as a
 * board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "scoreboard/settings.h"
#include "tests/support/expected_help.h"
#include "tests/support/process_runner.h"
#include "tests/support/test_text.h"

namespace {

// The vector holds options alone, with no program name in front: element 0 is already parsed as an
// option.
RunSettings Parse(const std::vector<const char*>& arguments) {
  return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

// Each case states all five fields, so an option that disturbs a field it should leave alone fails
// too. The fixed value position shows in "x/GDIR=dir/": the marker is found one character late,
// the 7th character is then the equals sign, and the directory becomes "=dir/".
TEST(ParseCommandLine, ReadsOptionsInAnyLetterCaseAndTheLastOneWins) {
  struct Case {
    std::vector<const char*> arguments;
    OutputStyle style;
    const char* gameDir;
    // 1 when no /GNUM= is given, but 0 when its value is empty or no number. A leading $ marks
    // hexadecimal, so $0c is 12, and 40000 must fit, which a signed 16-bit field could not hold.
    std::int32_t gameNumber;
    // Tells "/NAME=" with an empty value from no /NAME= at all: outputName is empty in both.
    bool nameGiven;
    // The name as typed, not joined to the directory: "/NAME=a" with "/GDIR=b/" stays "a".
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
    // Needs at least one argument in every case; an empty list would be read out of bounds here.
    std::string label = c.arguments[0];
    EXPECT_EQ(settings.style, c.style) << label;
    EXPECT_EQ(Str(settings.gameDir), c.gameDir) << label;
    EXPECT_EQ(settings.gameNumber, c.gameNumber) << label;
    EXPECT_EQ(settings.nameGiven, c.nameGiven) << label;
    EXPECT_EQ(Str(settings.outputName), c.outputName) << label;
  }
}

// Both switches match as whole arguments, unlike the markers that take a value: "/SAUCE=1" and
// "/SORTED" set nothing.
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
    // The std::string makes this a comparison of text; two const char pointers would compare
    // addresses.
    if (c.arguments[0] == std::string("/sort")) {
      EXPECT_EQ(settings.style, OutputStyle::kNone);
    }
  }
}

// The help counts as a run without a board: it goes to standard error, the exit code is 1, and
// standard output stays empty.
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

// A misspelt style is said so, and a run that writes nothing does not
// report success.
TEST(RunSequence, WithoutAStyleNothingIsReadOrWrittenAndTheConsoleSaysSo) {
  const struct {
    std::vector<std::string> arguments;
    // What is expected between the start-up line and the closing "No board style" message; empty
    // when each argument is a known option.
    const char* console;
  } cases[] = {
      {{"/GNUM=5", "/GDIR=nowhere/", "/NAME=x.ans"}, ""},
      {{"--ansi", "/GDIR=nowhere/"}, "Unknown parameter ignored: --ansi\n"},
      {{"/ANSII"}, "Unknown parameter ignored: /ANSII\n"},
      {{"/SAUCE"}, ""},
  };
  for (const auto& c : cases) {
    TemporaryDirectory dir;
    ProgramRun run = RunProgram(RANKVOLD_PATH, c.arguments, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.exitCode, 1) << c.arguments[0];
    // The exact comparison also shows that no log was looked for: the folder nowhere/ does not
    // exist, and a search in it would add a message about the Turn Log.
    EXPECT_EQ(run.standardError,
              ConsoleLines(std::string("\nProcessing.. Please wait..\n") + c.console +
                           "No board style was given, so no board was written.\n"))
        << c.arguments[0];
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_TRUE(std::filesystem::is_empty(PathOf(dir.path())));
  }
}

const std::string kErrorLog = "Host\r\nstarted\r\nfine\r\nTurn processed:  42\r\n";
const std::string kScoreLog =
    "Race Score\r\n----------\r\n Feds              10     1        1          1         1\r\n";

// A directory with a game's logs in game1/.
struct GameDir {
  // The logs lie one level below the working directory, so a run whose /GDIR= is missing or
  // misspelt finds none.
  GameDir() {
    std::filesystem::create_directory(PathOf(dir / "game1"));
    WriteFile(dir / "game1/Error.Log", kErrorLog);
    WriteFile(dir / "game1/Score.Log", kScoreLog);
  }
  // Relative paths in the arguments start at the parent of game1/, hence "/GDIR=game1/" and not
  // "/GDIR=".
  ProgramRun Run(const std::vector<std::string>& arguments) const {
    return RunProgram(RANKVOLD_PATH, arguments, {.workingDirectory = dir.path()});
  }
  TemporaryDirectory dir;
};

// After the start-up lines, in argument order, each argument that is no
// option, then the styles given, then the board or why there is none.
TEST(RunSequence, TheConsoleSaysWhatTheCommandLineLeftOut) {
  const char* const kStart = "\nProcessing.. Please wait..\n";
  const char* const kNoStyle = "No board style was given, so no board was written.\n";
  const struct {
    std::vector<std::string> arguments;
    // Control characters of an unknown argument are expected as question marks, so "x\x1by\x7f"
    // reads "x?y?". An empty argument is passed over without a message, and a style is quoted in
    // the letter case it was typed in.
    std::string console;
    int exitCode;
    // "/NAME=game1/b" is listed as "b": the name is relative to the working directory and does not
    // get the /GDIR= prefix.
    std::vector<std::string> written;  // in game1/, beside the logs
  } cases[] = {
      {{"/ASNI", "/GDIR=game1/"},
       kStart + std::string("Unknown parameter ignored: /ASNI\n") + kNoStyle,
       1,
       {}},
      // The current directory is read: it has no logs.
      {{"/GDR=game1/", "/TEXT"},
       kStart + std::string("Unknown parameter ignored: /GDR=game1/\n"
                            "Could not find the Turn Log to get Turn Number.\n"
                            "  Error.Log: File not found\n"),
       1,
       {}},
      {{"/HTML", "/JSON", "/HIST", "/GDIR=game1/"},
       kStart +
           std::string("More than one board style was given: only the last, /JSON, is written.\n"),
       0,
       {"Rankvold.csv", "Rankvold.json"}},
      // The same style twice is one style.
      {{"/ansi", "/GDIR=game1/", "/Ansi", "/sort", "/Sauce", "/hist", "/GNUM=3", "/NAME=game1/b"},
       kStart,
       0,
       {"Rankvold.csv", "b"}},
      {{"", "/TEXT", "x\x1by\x7f", "/GDIR=game1/", "/Cat", "-v", "/ansi", "/cat"},
       kStart + std::string("Unknown parameter ignored: x?y?\n"
                            "Unknown parameter ignored: -v\n"
                            "More than one board style was given: only the last, /cat, is "
                            "written.\n"),
       0,
       {"Rankvold.BBS"}},
      // /QUIET leaves out the start-up lines, and nothing else.
      {{"/TEXT", "/GDIR=game1/", "/QUIET"}, "", 0, {"Rankvold.TXT"}},
      {{"/quiet", "/ANSII"}, std::string("Unknown parameter ignored: /ANSII\n") + kNoStyle, 1, {}},
      {{"/Quiet"}, kNoStyle, 1, {}},
      {{"/GDIR=game1/", "/QUIET", "/TEXT", "/ANSI"},
       "More than one board style was given: only the last, /ANSI, is written.\n",
       0,
       {"Rankvold.ANS"}},
      {{"/QUIETLY", "/TEXT", "/GDIR=game1/"},
       kStart + std::string("Unknown parameter ignored: /QUIETLY\n"),
       0,
       {"Rankvold.TXT"}},
  };
  for (const auto& c : cases) {
    // A new directory for each case, or boards and Rankvold.csv from earlier cases would show up
    // in the listing.
    GameDir game;
    ProgramRun run = game.Run(c.arguments);
    std::string label;
    // All arguments go into the label, since the first alone may be empty.
    for (const std::string& argument : c.arguments) label += argument + " ";
    EXPECT_EQ(run.exitCode, c.exitCode) << label;
    EXPECT_EQ(run.standardError, ConsoleLines(c.console)) << label;
    EXPECT_EQ(run.standardOutput, "") << label;
    std::vector<std::string> written = {"Error.Log", "Score.Log"};
    written.insert(written.end(), c.written.begin(), c.written.end());
    // The lists are compared element by element, so the order matters: "Rankvold.csv" has to move
    // between the two logs, and "b" sorts after the capitals.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(ListTree(game.dir / "game1"), written) << label;
    // The one added is game1 itself. With one board that is three files plus the folder, four
    // entries; a file dropped beside game1 would make five.
    EXPECT_EQ(ListTree(game.dir.path()).size(), written.size() + 1) << label;
  }
}

// A /GDIR= value is a plain prefix: naming a folder without the separator
// at its end finds no log, and the detail line says what to do.
TEST(RunSequence, AGameDirThatIsAFolderWithoutItsSeparatorGetsAHint) {
  // The separator is a wchar_t on Windows and a char elsewhere; the cast gives one byte on both.
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  const std::string hint = " is a folder: end /GDIR= with " + sep + "\n";
  GameDir game;
  // A folder "other" beside a file "otherError.Log": the prefix finds the first log and fails at
  // the second, so the hint has to come with the Score.Log message as well.
  std::filesystem::create_directory(PathOf(game.dir / "other"));
  WriteFile(game.dir / "otherError.Log", kErrorLog);
  // An existing name that is a file, not a folder, must not bring the hint.
  WriteFile(game.dir / "plain", "");
  const std::string absolute = game.dir / "game1";
  const struct {
    const char* gameDir;
    std::string detail;
  } cases[] = {
      {"game1",
       "Could not find the Turn Log to get Turn Number.\n"
       "  game1Error.Log: File not found; game1" +
           hint},
      // Error.Log is found by the prefix; Score.Log is not.
      {"other",
       "Could not find the Score.Log for processing.\n"
       "  otherScore.Log: File not found; other" +
           hint},
      // No folder of that name: the message alone.
      {"nowhere",
       "Could not find the Turn Log to get Turn Number.\n"
       "  nowhereError.Log: File not found\n"},
      {"plain",
       "Could not find the Turn Log to get Turn Number.\n"
       "  plainError.Log: File not found\n"},
  };
  // The cases can share one GameDir because each run is expected to fail before it writes a board.
  for (const auto& c : cases) {
    ProgramRun run = game.Run({"/TEXT", "/GDIR=" + std::string(c.gameDir)});
    EXPECT_EQ(run.exitCode, 1) << c.gameDir;
    EXPECT_EQ(run.standardError, ConsoleLines("\nProcessing.. Please wait..\n" + c.detail))
        << c.gameDir;
  }
  // With an absolute path, both the file name and the hint repeat the full prefix as given.
  ProgramRun whole = game.Run({"/TEXT", "/GDIR=" + absolute});
  EXPECT_EQ(whole.standardError,
            ConsoleLines("\nProcessing.. Please wait..\n"
                         "Could not find the Turn Log to get Turn Number.\n  " +
                         absolute + "Error.Log: File not found; " + absolute + hint));
  // The counterpart: the same folder, ended as the hint advises, is read and the run succeeds
  // without a message.
  ProgramRun ended = game.Run({"/TEXT", "/GDIR=game1" + sep});
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(ended.standardError, ConsoleLines("\nProcessing.. Please wait..\n"));
}

}  // namespace
