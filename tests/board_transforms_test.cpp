// The text transforms that every board row is made of.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/number.h"
#include "scoreboard/board.h"
#include "scoreboard/board_text.h"
#include "screen/colours.h"
#include "tests/support/board_bytes.h"
#include "tests/support/test_text.h"

namespace {

const char* StyleName(OutputStyle style) {
  switch (style) {
    case OutputStyle::kText:
      return "Text";
    case OutputStyle::kAnsi:
      return "Ansi";
    case OutputStyle::kWildCat:
      return "WildCat";
    default:
      return "none";
  }
}

const std::string kBrightBlue = "\x1b[1;34;44m";
const std::string kBullet = "\xf9";

std::string Bullets(int count) {
  std::string bullets;
  for (int i = 0; i < count; ++i) bullets += kBullet;
  return bullets;
}

TEST(CursorCode, MovesToColumnOneOfTheRowInTheColouredStylesOnly) {
  struct Case {
    OutputStyle style;
    int row;
    const char* expected;
  } cases[] = {
      {OutputStyle::kText, 1, ""},
      {OutputStyle::kText, 21, ""},
      {OutputStyle::kAnsi, 1, "\x1b[1;1H"},
      {OutputStyle::kAnsi, 5, "\x1b[5;1H"},
      {OutputStyle::kAnsi, 14, "\x1b[14;1H"},
      {OutputStyle::kAnsi, 21, "\x1b[21;1H"},
      // WildCat! boards use the same ANSI sequence.
      {OutputStyle::kWildCat, 5, "\x1b[5;1H"},
      {OutputStyle::kWildCat, 21, "\x1b[21;1H"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(CursorCode(c.style, c.row)), c.expected)
        << StyleName(c.style) << " row " << c.row;
  }
}

TEST(PadBlanks, BlanksUpToTheWidthNeverNegative) {
  struct Case {
    long width;
    const char* text;
    std::string expected;
  } cases[] = {
      {7, "32,767", " "},
      {7, "-32,768", ""},
      {5, "-32768", ""},
      {7, "1,234,567", ""},  // wider than its field: no pad, nothing cut
      {9, "O", std::string(8, ' ')},
      {3, "", "   "},
      {0, "", ""},
      {47, "10", std::string(45, ' ')},
      {5, "100", "  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(PadBlanks(c.width, c.text)), c.expected) << c.width << " '" << c.text << "'";
  }
}

TEST(ZeroToO, EveryDigitZeroBecomesLetterO) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"0", "O"}, {"10,450", "1O,45O"}, {"-1000", "-1OOO"}, {"123", "123"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(ZeroToO(c.text)), c.expected) << c.text;
}

TEST(PercentText, ExactIntegerRoundingHalfUpRightAlignedWithZerosAsO) {
  struct Case {
    std::int32_t value;
    std::int32_t total;
    long width;
    const char* expected;
  } cases[] = {
      {30, 120, 6, "    25"},
      {0, 120, 10, "         O"},
      {0, 0, 13, "            O"},  // value 0: the total is not looked at
      {5, 0, 6, "     O"},          // zero total, non-zero value: still 0
      {-5, 0, 6, "     O"},
      {1, 8, 14, "            13"},  // 12.5 rounds up
      {21, 200, 6, "    11"},        // exactly 10.5, rounds up
      {1, 200, 6, "     1"},         // 0.5
      {1, 3, 6, "    33"},
      {2, 3, 6, "    67"},
      {1, 250, 6, "     O"},  // 0.4
      {120, 120, 6, "   1OO"},
      {249, 250, 6, "   1OO"},  // 99.6
      {10, 100, 10, "        1O"},
      {-2, 10, 6, "   -2O"},
      {2, -10, 6, "   -2O"},
      {-3, -3, 10, "       1OO"},
      {-1, 8, 6, "   -13"},    // the half rounds away from zero
      {-1, 250, 6, "    -O"},  // -0.4: the magnitude rounds to 0, the sign stays
      {1, -250, 10, "        -O"},
      {-821, 1000000, 13, "           -O"},
      {300, 100, 6, "   3OO"},
      {1000, 1, 3, "1OOOOO"},  // wider than its field: nothing cut
      {INT32_MAX, INT32_MAX, 6, "   1OO"},
      {INT32_MIN, INT32_MIN, 6, "   1OO"},
      {INT32_MIN, 1, 6, "-2147483648OO"},
      {1, INT32_MAX, 6, "     O"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(PercentText(c.value, c.total, c.width)), c.expected)
        << c.value << " of " << c.total << " in " << c.width;
  }
}

// The bullet fill keeps the name up to its last non-blank character, marks
// that point with BrightBlueOnBlue and turns the trailing blanks into
// bullets. Seen as the name field of a race on bullet row 5.
TEST(BulletKeepCount, NameFieldOfABulletRow) {
  struct Case {
    const char* name;
    std::string field;
  } cases[] = {
      {"Crystalline", "Crystalline" + kBrightBlue},            // k = 11
      {"           ", Bullets(11)},                            // k = 0: no code
      {"Big Red    ", "Big Red" + kBrightBlue + Bullets(4)},   // k = 7, inner blank kept
      {"A          ", "A" + kBrightBlue + Bullets(10)},        // k = 1
      {"  Gorbie   ", "  Gorbie" + kBrightBlue + Bullets(3)},  // k = 8, leading blanks kept
      {"          Z", "          Z" + kBrightBlue},            // k = 11
      {" X X       ", " X X" + kBrightBlue + Bullets(7)},      // k = 4
      {"Tiny", "Tiny" + kBrightBlue},                          // shorter than 11: k = 11
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJK" + kBrightBlue},   // cut to 11
  };
  for (const Case& c : cases) {
    PlayerTable table;
    table.playerCount = 2;
    table.players[0].name = "First      ";
    table.players[1].name = c.name;
    table.players[1].score = 1;
    BoardLines lines = BuildBoardLines(RunSettings(), 1, table);
    std::string expected = "\x1b[5;1H\x1b[0;30;44m \xb3 \x1b[1;36;44m" + c.field + kBrightBlue +
                           Bullets(6) + "\x1b[1;36;44m1" + kBrightBlue;
    std::string row = RowBytes(OutputStyle::kAnsi, lines, 5);
    EXPECT_EQ(row.substr(0, expected.size()), expected) << "'" << c.name << "'";
  }
}

}  // namespace
