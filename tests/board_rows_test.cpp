// Whole board rows built in memory: the worked examples as exact strings,
// a board of names and numbers that no Score.Log gives, and the 79-column
// frame of the Text style.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scoreboard/board.h"
#include "scoreboard/board_file.h"
#include "tests/support/board_bytes.h"
#include "tests/support/expected_boards.h"

namespace {

const std::string kEsc = "\x1b";
const std::string kVertical = "\xb3";
const std::string kBullet = "\xf9";

std::string Repeat(const std::string& piece, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += piece;
  return result;
}

PlayerRecord Race(const char* name, std::int32_t score, std::int32_t planets,
                  std::int32_t starbases, std::int32_t capitalShips, std::int32_t freighters) {
  PlayerRecord race;
  race.name = name;
  race.score = score;
  race.planets = planets;
  race.starbases = starbases;
  race.capitalShips = capitalShips;
  race.freighters = freighters;
  return race;
}

// The Alpha race of the worked examples, on rows 4 and 5.
BoardLines AlphaBoard() {
  PlayerTable table;
  table.playerCount = 2;
  table.players[0] = Race("Alpha      ", 10450, 20, 5, 103, 40);
  table.players[1] = Race("Alpha      ", 10450, 20, 5, 103, 40);
  return BuildBoardLines(RunSettings(), 1, table);
}

TEST(WorkedExamples, TopBorderInWildCatStyleIs111Characters) {
  std::string expected = kEsc + "[1;1H" + "@CLS@@NOPAUSE@" + "@10@" + " \xda" + Repeat("\xc4", 75) +
                         "@19@" + "\xbf " + "@07@";
  EXPECT_EQ(expected.size(), 111u);
  EXPECT_EQ(RowBytes(OutputStyle::kWildCat, AlphaBoard(), 1), expected);
}

TEST(WorkedExamples, TopBorderInAnsiStyleIs113Characters) {
  std::string expected = kEsc + "[1;1H" + kEsc + "[2J" + kEsc + "[0;30;44m" + " \xda" +
                         Repeat("\xc4", 75) + kEsc + "[1;34;44m" + "\xbf " + kEsc + "[0m";
  EXPECT_EQ(expected.size(), 113u);
  EXPECT_EQ(RowBytes(OutputStyle::kAnsi, AlphaBoard(), 1), expected);
}

TEST(WorkedExamples, AlphaRaceRowInTextStyle) {
  std::string expected = " " + kVertical + " " + "Alpha" + std::string(6, ' ') + " " + "1O,45O" +
                         std::string(7, ' ') + "2O" + std::string(10, ' ') + "5" +
                         std::string(12, ' ') + "1O3" + std::string(12, ' ') + "4O" +
                         std::string(7, ' ') + kVertical + " ";
  EXPECT_EQ(expected.size(), 79u);
  EXPECT_EQ(RowBytes(OutputStyle::kText, AlphaBoard(), 4), expected);
}

TEST(WorkedExamples, AlphaRaceOnBulletRowInAnsiStyleIs229Characters) {
  const std::string blue = kEsc + "[1;34;44m";
  const std::string cyan = kEsc + "[1;36;44m";
  std::string expected = kEsc + "[5;1H" + kEsc + "[0;30;44m" + " " + kVertical + " " + cyan +
                         "Alpha" + blue + Repeat(kBullet, 6) +          // inserted by the fill
                         blue + Repeat(kBullet, 1) + cyan + "1O,45O" +  // score
                         blue + Repeat(kBullet, 7) + cyan + "2O" +      // planets
                         blue + Repeat(kBullet, 10) + cyan + "5" +      // starbases
                         blue + Repeat(kBullet, 12) + cyan + "1O3" +    // capital ships
                         blue + Repeat(kBullet, 12) + cyan + "4O" +     // freighters
                         std::string(7, ' ') + blue + kVertical + " " + kEsc + "[0m";
  EXPECT_EQ(expected.size(), 229u);
  EXPECT_EQ(RowBytes(OutputStyle::kAnsi, AlphaBoard(), 5), expected);
}

// Names shorter and longer than the name field and 32-bit extremes only
// come from memory, never through the log reader. The expected file is
// "short-names.ans" of tests/data/boards/make_expected.py.
TEST(WholeBoard, ShortAndLongNamesAnd32BitNumbersInAnsiStyle) {
  PlayerTable table;
  table.playerCount = 2;
  table.players[0] = Race("ABCDEFGHIJKLMNOPQRST", INT32_MIN, INT32_MAX, 1, -1, 250);
  table.players[1] = Race("Tiny", INT32_MAX, 0, 0, 1, 0);
  RunSettings settings;
  settings.style = OutputStyle::kAnsi;
  settings.gameNumber = -3;
  BoardLines lines = BuildBoardLines(settings, -1000, table);
  EXPECT_EQ(BoardBytes(OutputStyle::kAnsi, lines), Expected("short-names.ans"));
}

// /SORT: highest score first, equal scores in the order of the log,
// the other numbers going with their race.
TEST(ScoreOrder, HighestFirstAndEqualScoresKeepTheirOrder) {
  struct Case {
    std::vector<std::int32_t> scores;
    std::vector<int> order;  // the log's lines, from 0, as sorted
  } cases[] = {
      {{5}, {0}},
      {{1, 2, 3}, {2, 1, 0}},
      {{3, 2, 1}, {0, 1, 2}},
      {{7, 7, 7}, {0, 1, 2}},
      {{500, 900, 500, 900, -3, 1200}, {5, 1, 3, 0, 2, 4}},
      {{-5, 0, -5, INT32_MIN, INT32_MAX, 0}, {4, 1, 5, 0, 2, 3}},
      {{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1}, {1, 3, 5, 7, 9, 0, 2, 4, 6, 8, 10}},
  };
  for (const Case& c : cases) {
    PlayerTable table;
    table.playerCount = static_cast<int>(c.scores.size());
    for (std::size_t i = 0; i < c.scores.size(); ++i) {
      const std::string name = "Race " + std::to_string(i);
      table.players[i] = Race(name.c_str(), c.scores[i], static_cast<std::int32_t>(i), 0, 0, 0);
    }
    SortByScore(table);
    ASSERT_EQ(table.playerCount, static_cast<int>(c.scores.size()));
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      const std::string name = "Race " + std::to_string(c.order[i]);
      EXPECT_EQ(std::string(table.players[i].name.CStr()), name) << c.scores.size() << " races";
      EXPECT_EQ(table.players[i].score, c.scores[c.order[i]]);
      EXPECT_EQ(table.players[i].planets, c.order[i]);
    }
  }
}

// When every number fits its field, each Text row shows exactly columns 1
// to 79: a blank, the left frame, the content, the right frame, a blank.
TEST(TextStyle, EveryRowIs79CharactersForEveryRaceCount) {
  for (int races = 1; races <= 11; ++races) {
    PlayerTable table;
    table.playerCount = races;
    for (int i = 0; i < races; ++i) {
      // Widest texts that fit: -32,768 fills the score field exactly.
      table.players[i] = Race(i % 2 ? "Big Red    " : "           ", i % 2 ? -32768 : 32767,
                              i % 3 ? -9999 : 0, 9999, -99999, 99999);
    }
    RunSettings settings;
    settings.style = OutputStyle::kText;
    settings.gameNumber = 999;
    BoardLines lines = BuildBoardLines(settings, 9999, table);
    for (int row = 1; row <= kBoardRows; ++row) {
      std::string text = RowBytes(OutputStyle::kText, lines, row);
      ASSERT_EQ(text.size(), 79u) << races << " races, row " << row << ": '" << text << "'";
      EXPECT_EQ(text[0], ' ');
      EXPECT_EQ(text[78], ' ');
      const char right = row == 1 ? '\xbf' : row == 21 ? '\xd9' : '\xb3';
      EXPECT_EQ(text[77], right) << races << " races, row " << row;
    }
  }
}

// The record dated as the clock would give it, the rest as the fixture's
// boards are.
TEST(Sauce, DatedRecordAfterTheBoardAsExpected) {
  std::int32_t turn = 0;
  PlayerTable table;
  ASSERT_TRUE(ReadTurnNumber(PathText((kData + "/logs/four/").c_str()), turn).IsOk());
  ASSERT_TRUE(ReadScoreLog(PathText((kData + "/logs/four/").c_str()), table).IsOk());
  platform::LocalTime date;
  date.year = 2026;
  date.month = 12;
  date.day = 22;
  for (OutputStyle style : {OutputStyle::kAnsi, OutputStyle::kText}) {
    RunSettings settings;
    settings.style = style;
    settings.sauce = true;
    StringSink sink;
    BoardFileBytes(settings, BuildBoardLines(settings, turn, table), table, date, nullptr, sink);
    EXPECT_EQ(sink.bytes,
              Expected(style == OutputStyle::kAnsi ? "four-sauce.ans" : "four-sauce.txt"));
  }
}

TEST(TextStyle, TurnTextOfSixCharactersWidensRowTwoTo80) {
  PlayerTable table;
  table.playerCount = 1;
  table.players[0] = Race("Lone Wolf  ", 1, 1, 1, 1, 1);
  RunSettings settings;
  settings.style = OutputStyle::kText;
  BoardLines lines = BuildBoardLines(settings, -32768, table);
  EXPECT_EQ(RowBytes(OutputStyle::kText, lines, 2), " " + kVertical + " VGA Planets Game 1" +
                                                        std::string(46, ' ') + "Turn -32768" +
                                                        kVertical + " ");
}

}  // namespace
