/*
 * Checks the readers of the two host logs at two levels. The first tests build log text in memory,
 * with numbers placed at exact columns, and hand it to ReadTurnNumber and ReadScoreLog through a
 * memory source, so that each column window and each reported line number can be checked directly.
 * The later tests write such logs into temporary directories, start the built program there and
 * compare exit code, console text and board. Both levels share the same text builders, so a change
 * to a column or to the two header lines shifts the expected line numbers throughout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "common/text_file.h"
#include "gamelogs/host_logs.h"
#include "tests/support/expected_boards.h"
#include "tests/support/process_runner.h"
#include "tests/support/test_text.h"

namespace {

// Puts `text` into `line` from 1-based `column` on, widening with blanks.
void Put(std::string& line, std::size_t column, const std::string& text) {
  // The line must reach the column first, because std::string::replace throws when it starts past
  // the end. It is never shortened: "Feds" at column 2 needs 5 characters, and a longer line keeps
  // its tail. A column of 0 would wrap around, so columns start at 1.
  if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
  line.replace(column - 1, text.size(), text);
}

// A race line in the host's columns, numbers right-aligned in their windows.
std::string RaceLine(const std::string& name, long score, long planets, long starbases, long ships,
                     long freighters) {
  // Column 1 stays blank. The windows are 15-21, 24-27, 33-36, 43-47 and 53-57, so a full line has
  // 57 characters. A name of more than 13 characters would run into the score, which is put later
  // and overwrites it.
  std::string line(" ");
  Put(line, 2, name);
  // The comparison comes before the subtraction because sizes are unsigned: a number wider than
  // its window gets no padding instead of a huge count. It is not cut either, and then spills over
  // the columns to its right.
  auto right = [](long value, std::size_t width) {
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
  };
  Put(line, 15, right(score, 7));
  Put(line, 24, right(planets, 4));
  Put(line, 33, right(starbases, 4));
  Put(line, 43, right(ships, 5));
  Put(line, 53, right(freighters, 5));
  return line;
}

// Three lines before and one after, so a reader that counts wrongly picks up text without a turn.
std::string ErrorLogWithLine4(const std::string& line4) {
  return "Host started\r\nChecking files\r\nAll fine\r\n" + line4 + "\r\nMore\r\n";
}

const std::string kHeader =
    "Race         Score  Planets  Bases   Ships    Freighters\r\n--------\r\n";

// The source gets an explicit length, so the text needs no terminator. `bytes` belongs to the
// caller and outlives both source and reader.
Outcome TurnFrom(const std::string& bytes, std::int32_t& turn) {
  MemorySource source(bytes.data(), bytes.size());
  TextFileReader reader(source, "Error.Log");
  return ReadTurnNumber(reader, turn);
}

Outcome TableFrom(const std::string& bytes, PlayerTable& table) {
  MemorySource source(bytes.data(), bytes.size());
  TextFileReader reader(source, "Score.Log");
  return ReadScoreLog(reader, table);
}

// The first window is columns 18 to 21, and narrower ones are tried when it does not convert. A
// `$` starts a hexadecimal number: $1F is 16 + 15 = 31.
TEST(ReadTurnNumber, TakesTheWidestWindowFromColumn18ThatConverts) {
  const std::string prefix = "Turn processed:  ";  // 17 characters
  struct Case {
    std::string line4;
    std::int32_t turn;
  } cases[] = {
      {prefix + "123 x", 123},   // width 4 fails on the blank, width 3 converts
      {prefix + " 123", 123},    // a leading blank is skipped
      {prefix + "12345", 1234},  // column 22 is never read
      {prefix + "7", 7},        {prefix + "-5", -5}, {prefix + "$1F", 31},
  };
  for (const Case& c : cases) {
    // No case expects 0, so a reader that reports success without setting the turn fails here.
    std::int32_t turn = 0;
    EXPECT_TRUE(TurnFrom(ErrorLogWithLine4(c.line4), turn).IsOk()) << c.line4;
    EXPECT_EQ(turn, c.turn) << c.line4;
  }
}

TEST(ReadTurnNumber, ReportsALogWithoutATurn) {
  const std::string broken[] = {
      "one\r\ntwo\r\nthree\r\n",                  // fewer than four lines
      ErrorLogWithLine4("too short"),             // line 4 ends before column 18
      ErrorLogWithLine4("Turn processed:  x12"),  // a letter at column 18
      "",
  };
  for (const std::string& bytes : broken) {
    std::int32_t turn = 0;
    Outcome outcome = TurnFrom(bytes, turn);
    EXPECT_EQ(outcome.kind(), Outcome::Kind::kMessage);
    EXPECT_EQ(outcome.ExitCode(), 1);
    EXPECT_EQ(Str(outcome.Line(0)), "Error.Log is messed up or missing.");
    EXPECT_EQ(Str(outcome.Reason()), "line 4");
  }
}

TEST(ReadScoreLog, ReadsElevenRacesInFileOrder) {
  std::string bytes = kHeader;
  for (int i = 1; i <= 11; ++i)
    bytes += RaceLine("Race" + std::to_string(i), 100 * i, i, 2, 3, 4) + "\r\n";
  PlayerTable table;
  ASSERT_TRUE(TableFrom(bytes, table).IsOk());
  // Fatal on a mismatch, since the loop below indexes the players by this count.
  ASSERT_EQ(table.playerCount, 11);
  for (int i = 1; i <= 11; ++i) {
    std::string name = "Race" + std::to_string(i);
    // Names come back padded to 11 characters: "Race1" with six blanks, "Race10" with five.
    EXPECT_EQ(std::string(table.players[i - 1].name.Data(), table.players[i - 1].name.Length()),
              name + std::string(11 - name.size(), ' '));
    EXPECT_EQ(table.players[i - 1].score, 100 * i);
    EXPECT_EQ(table.players[i - 1].planets, i);
  }
}

TEST(ReadScoreLog, ReadsTheFiveWindows) {
  // Numbers at the left edge of their windows, with blanks after them. The last ends at column 55,
  // two short of its window, and still counts; $10 is 16.
  std::string leftAligned(" Left");
  Put(leftAligned, 15, "4711   ");
  Put(leftAligned, 24, "12  ");
  Put(leftAligned, 33, "3");
  Put(leftAligned, 43, "-4");
  Put(leftAligned, 53, "$10");
  std::string longScore(" Long");
  Put(longScore, 15, "12345678");
  // One string fills four windows: its digits land in columns 27, 35, 45 and 55, the last three
  // with blanks on both sides.
  Put(longScore, 24, "   1       2         3         4");
  std::string controlName = RaceLine("Esc\x1b[2Jx\x7f", 1, 1, 1, 1, 1);
  // The 0x1A byte is the DOS end-of-text mark. The line after it must neither count as a fifth
  // race nor make the log a broken one.
  std::string bytes = kHeader + RaceLine("Feds", 40000, 0, 1, 2, 3) + "\r\n" + leftAligned +
                      "\r\n" + longScore + "\r\n" + controlName + "\r\n\x1a" + "garbage\r\n";
  PlayerTable table;
  ASSERT_TRUE(TableFrom(bytes, table).IsOk());
  ASSERT_EQ(table.playerCount, 4);
  const PlayerRecord& feds = table.players[0];
  EXPECT_EQ(Str(feds.name), "Feds       ");  // trailing blanks kept
  EXPECT_EQ(feds.score, 40000);              // the full value, not wrapped to 16 bits
  EXPECT_EQ(feds.planets, 0);
  EXPECT_EQ(feds.starbases, 1);
  EXPECT_EQ(feds.capitalShips, 2);
  EXPECT_EQ(feds.freighters, 3);
  const PlayerRecord& left = table.players[1];
  EXPECT_EQ(left.score, 4711);
  EXPECT_EQ(left.planets, 12);
  EXPECT_EQ(left.starbases, 3);
  EXPECT_EQ(left.capitalShips, -4);
  EXPECT_EQ(left.freighters, 16);
  EXPECT_EQ(table.players[2].score, 1234567);  // eight digits: the first seven
  // Control bytes in a name would act on callers' terminals.
  EXPECT_EQ(Str(table.players[3].name), "Esc?[2Jx?  ");
}

TEST(ReadScoreLog, ReportsBrokenLogs) {
  std::string race = RaceLine("Feds", 10, 1, 1, 1, 1);
  std::string blankWindow = race;
  // Index 32 is column 33. Replacing four characters by four keeps the later windows in place, so
  // only the starbases are at fault.
  blankWindow.replace(32, 4, "    ");  // starbases window from column 33
  std::string twelve = kHeader;
  for (int i = 0; i < 12; ++i) twelve += race + "\r\n";
  // With the line the detail names.
  const struct {
    const char* name;
    std::string bytes;
    const char* line;
  } cases[] = {
      {"headers only", kHeader, "line 3"},
      {"empty file", "", "line 3"},
      {"empty line after the last race", kHeader + race + "\r\n\r\n", "line 4"},
      {"a window of blanks", kHeader + blankWindow + "\r\n", "line 3"},
      {"a short race line", kHeader + race.substr(0, 30) + "\r\n", "line 3"},
      {"a twelfth race line", twelve, "line 14"},
  };
  for (const auto& c : cases) {
    PlayerTable table;
    Outcome outcome = TableFrom(c.bytes, table);
    EXPECT_EQ(outcome.kind(), Outcome::Kind::kMessage) << c.name;
    EXPECT_EQ(outcome.ExitCode(), 1) << c.name;
    EXPECT_EQ(Str(outcome.Line(0)), "Score.Log is messed up or missing.") << c.name;
    EXPECT_EQ(Str(outcome.Reason()), c.line) << c.name;
  }
}

// The logs' readers inside the built program.
class RankvoldLogs : public ::testing::Test {
 protected:
  // Runs inside `dir`, so relative log and board names resolve there.
  ProgramRun Run(const std::vector<std::string>& arguments) {
    return RunProgram(RANKVOLD_PATH, arguments, {.workingDirectory = dir.path()});
  }
  void WriteGame(const std::string& errorLog, const std::string& scoreLog) {
    WriteFile(dir / "Error.Log", errorLog);
    WriteFile(dir / "Score.Log", scoreLog);
  }
  // GoogleTest makes a new fixture object for each test, so no test sees another's logs or boards.
  TemporaryDirectory dir;
  const std::string goodErrorLog = ErrorLogWithLine4("Turn processed:  42");
  const std::string goodScoreLog = kHeader + RaceLine("Feds", 10, 1, 1, 1, 1) + "\r\n";
  const std::string startLines = "\nProcessing.. Please wait..\n";
};

TEST_F(RankvoldLogs, EachFailureHasItsMessageDetailAndExitCodeAndWritesNoBoard) {
  // One character over the limit, the shortest line that must be refused.
  const std::string longLine(TextFileReader::kLongestLine + 1, 'x');
  struct Case {
    const char* name;
    std::string errorLog;  // empty: no such file
    std::string scoreLog;
    const char* message;
    const char* detail;  // after the game directory
  } cases[] = {
      {"no Error.Log", "", "", "Could not find the Turn Log to get Turn Number.",
       "Error.Log: File not found"},
      {"no turn in Error.Log", ErrorLogWithLine4("short"), goodScoreLog,
       "Error.Log is messed up or missing.", "Error.Log: line 4"},
      {"no Score.Log", goodErrorLog, "", "Could not find the Score.Log for processing.",
       "Score.Log: File not found"},
      {"broken Score.Log", goodErrorLog, kHeader, "Score.Log is messed up or missing.",
       "Score.Log: line 3"},
      {"broken third race", goodErrorLog,
       goodScoreLog + goodScoreLog.substr(kHeader.size()) + "x\r\n",
       "Score.Log is messed up or missing.", "Score.Log: line 5"},
      // No text file has such a line: the file is taken for one that
      // never ends, and the run ends there.
      {"endless line in Error.Log", "one\r\n" + longLine + "\r\n", goodScoreLog,
       "Could not find the Turn Log to get Turn Number.", "Error.Log: Line longer than 16 MiB"},
      {"endless line in Score.Log", goodErrorLog, kHeader + longLine,
       "Could not find the Score.Log for processing.", "Score.Log: Line longer than 16 MiB"},
  };
  for (const Case& c : cases) {
    // The game lies apart from the working directory, so a board written to the wrong one of the
    // two would show; both are checked below.
    TemporaryDirectory game;
    if (!c.errorLog.empty()) WriteFile(game / "Error.Log", c.errorLog);
    if (!c.scoreLog.empty()) WriteFile(game / "Score.Log", c.scoreLog);
    // The slash at the end is needed, as the value is put before the file names as it stands.
    ProgramRun run = RunProgram(RANKVOLD_PATH, {"/TEXT", "/GDIR=" + game.path() + "/"},
                                {.workingDirectory = dir.path()});
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_EQ(run.standardError,
              ConsoleLines(startLines + c.message + "\n  " + game.path() + "/" + c.detail + "\n"))
        << c.name;
    EXPECT_EQ(run.standardOutput, "") << c.name;
    EXPECT_FALSE(FileExists(game / "Rankvold.TXT")) << c.name;
    EXPECT_FALSE(FileExists(dir / "Rankvold.TXT")) << c.name;
  }
}

// Logs that went through a Unix editor or dos2unix: the first line end of
// each decides how it is read, and the board is the same.
TEST_F(RankvoldLogs, LogsWithUnixLineEndsMakeTheSameBoard) {
  auto unix = [](const std::string& bytes) {
    std::string lines;
    for (char c : bytes) {
      if (c != '\r') lines += c;
    }
    return lines;
  };
  const std::string errorLog = ReadFile(kData + "/logs/four/Error.Log");
  const std::string scoreLog = ReadFile(kData + "/logs/four/Score.Log");
  // The two mixed pairs show that one log's line ends do not decide how the other is read.
  const std::pair<std::string, std::string> cases[] = {
      {unix(errorLog), unix(scoreLog)},
      {errorLog, unix(scoreLog)},
      {unix(errorLog), scoreLog},
  };
  for (const auto& [errors, scores] : cases) {
    WriteGame(errors, scores);
    // With these arguments the board is expected on standard output; the tests that pass /TEXT
    // alone look for Rankvold.TXT instead.
    ProgramRun run = Run({"/TEXT", "/NAME="});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError, ConsoleLines(startLines));
    EXPECT_EQ(run.standardOutput, Expected("four.txt"));
  }
}

// The name exists but is no file, so the detail must differ from that of a missing log. Without
// /GDIR it carries no directory.
TEST_F(RankvoldLogs, ADirectoryWhereALogShouldBeCannotBeOpened) {
  ASSERT_TRUE(std::filesystem::create_directory(PathOf(dir / "Error.Log")));
  ProgramRun run = Run({"/TEXT"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            ConsoleLines(startLines + "Could not find the Turn Log to get Turn Number.\n  " +
                         "Error.Log: Not a regular file\n"));
}

TEST_F(RankvoldLogs, FindsLogsWhateverTheirLetterCase) {
  WriteFile(dir / "ERROR.LOG", goodErrorLog);
  WriteFile(dir / "score.log", goodScoreLog);
  ProgramRun run = Run({"/TEXT"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_TRUE(FileExists(dir / "Rankvold.TXT"));
}

TEST_F(RankvoldLogs, GameDirIsAPlainPrefixInTheTypedLetterCase) {
  ASSERT_TRUE(std::filesystem::create_directory(PathOf(dir / "Game1")));
  WriteFile(dir / "Game1/g_Error.Log", goodErrorLog);
  WriteFile(dir / "Game1/g_Score.Log", goodScoreLog);
  // "Game1/g_" joined to "Error.Log" gives Game1/g_Error.Log, and the board takes the same prefix.
  // The switches work in lower case, while the value keeps its capital G, which a case-sensitive
  // file system needs to find the directory.
  ProgramRun run = Run({"/gdir=Game1/g_", "/text"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_TRUE(FileExists(dir / "Game1/g_Rankvold.TXT"));
}

}  // namespace
