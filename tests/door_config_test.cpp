/*
 * Feeds small door configuration files, held in memory, to ReadDoorConfig and checks what comes
 * back. ReadBytes is the one path in: it wraps the bytes in a reader and returns the outcome, the
 * parsed values and the number of games to run together. One table of cases varies mostly the
 * third line and checks the count taken from it, a second checks that a malformed number stops the
 * read and names its line, and two plain tests check the other values and line feeds inside text.
 */
#include "gamelogs/door_config.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text_file.h"

namespace {

// A door file whose third line is `line3`; every other line is well formed.
std::string WithLine3(const std::string& line3) {
  return "1\r\nABCD\r\n" + line3 + "\r\n4\r\nXYZ\r\n6\r\n7\r\nEight\r\nNine\r\nTen\r\n";
}

struct Read {
  Outcome outcome;
  DoorConfig config;
  // No case expects -999, so a reader that left the value unset would fail the comparison, even
  // where 0 is expected, as for the empty file.
  std::int16_t gamesToRun = -999;
};

// The name given to the reader is the one that the malformed cases expect back in Where().
Read ReadBytes(const std::string& bytes) {
  MemorySource source(bytes.data(), bytes.size());
  TextFileReader reader(source, "KTDDOOR.CFG");
  Read read;
  read.outcome = ReadDoorConfig(reader, read.config, read.gamesToRun);
  return read;
}

struct CountCase {
  const char* name;
  std::string bytes;
  // The count as stored, before the limit: 45 stays 45 here while gamesToRun becomes 30.
  int gameCount;
  int gamesToRun;
};

// Test names say the case; its bytes would say nothing.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class GameCount : public testing::TestWithParam<CountCase> {};

TEST_P(GameCount, FixesGamesToRun) {
  Read read = ReadBytes(GetParam().bytes);
  // Stops here on a failed read, so the counts are compared only after a good one.
  ASSERT_TRUE(read.outcome.IsOk()) << RuntimeErrorReport(read.outcome).CStr();
  EXPECT_EQ(read.config.gameCount, GetParam().gameCount);
  EXPECT_EQ(read.gamesToRun, GetParam().gamesToRun);
}

// Wrapping keeps the low 16 bits: 65548 - 65536 = 12, and -65535 + 65536 = 1. RunCutAt32 passes
// because thirty zeros and "12" fill the 32 characters, leaving the X out. In
// LineFeedAfterTheFirstCrIsNoLineEnd the first line ends with a CR, so the line feeds are text and
// the third line is "9". The Ctrl-Z literal is split because "\x1a12" would be read as one longer
// hex escape.
INSTANTIATE_TEST_SUITE_P(
    DoorConfig, GameCount,
    testing::Values(
        CountCase{"MoreThanThirty", WithLine3("45"), 45, 30},
        CountCase{"Thirty", WithLine3("30"), 30, 30}, CountCase{"Seven", WithLine3("7"), 7, 7},
        CountCase{"Zero", WithLine3("0"), 0, 0}, CountCase{"Negative", WithLine3("-3"), -3, -3},
        CountCase{"PlusSign", WithLine3("+12"), 12, 12},
        CountCase{"BlanksAround", WithLine3("   12   "), 12, 12},
        CountCase{"TabsAndControlsBefore", WithLine3("\t\x01 12"), 12, 12},
        CountCase{"WordAfter", WithLine3("12 games"), 12, 12},
        CountCase{"Hexadecimal", WithLine3("$0C"), 12, 12},
        CountCase{"HexadecimalLowerCase", WithLine3("$0c"), 12, 12},
        CountCase{"WrapsTo16Bits", WithLine3("65548"), 12, 12},
        CountCase{"WrapsToNegative", WithLine3("32768"), -32768, -32768},
        CountCase{"NegativeWrapsToPositive", WithLine3("-65535"), 1, 1},
        // Only the first 32 characters of a run are the number.
        CountCase{"RunCutAt32", WithLine3(std::string(30, '0') + "12X"), 12, 12},
        CountCase{"EmptyLine3TakesLine4",
                  "1\r\nABCD\r\n\r\n7\r\n5\r\nXYZ\r\n8\r\n9\r\nEight\r\nNine\r\n", 7, 7},
        CountCase{"TextCutLine3Stays", "1\r\nABCDEF\r\n12\r\n", 12, 12},
        CountCase{"EmptyFile", "", 0, 0}, CountCase{"TwoLinesOnly", "1\r\nABCD\r\n", 0, 0},
        // Saved by a Unix editor: the first line end is an LF.
        CountCase{"LineFeedsAlone", "1\nABCD\n12\n4\nXYZ\n6\n7\nE\nN\nT\n", 12, 12},
        CountCase{"LineFeedsAloneEmptyLine3TakesLine4", "1\nABCD\n\n7\n5\nXYZ\n8\n9\nE\nN\n", 7, 7},
        CountCase{"LineFeedFirstThenCrLf", "1\nABCD\r\n12\r\n", 12, 12},
        CountCase{"LineFeedAfterTheFirstCrIsNoLineEnd", "1\rABCD\n12\n4\r9\r", 9, 9},
        CountCase{"CtrlZEndsTheFile",
                  "1\r\nABCD\r\n\x1a"
                  "12\r\n",
                  0, 0},
        CountCase{"NumberAtEndWithoutLineEnd", "1\r\nABCD\r\n12", 12, 12}),
    [](const testing::TestParamInfo<CountCase>& p) { return std::string(p.param.name); });

struct MalformedCase {
  const char* name;
  std::string bytes;
  // The line where the bad number stands, which empty lines can move below the one it was meant
  // for.
  const char* where;
};

// Test names say the case; its bytes would say nothing.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedNumber : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedNumber, StopsWith106AtItsLine) {
  Read read = ReadBytes(GetParam().bytes);
  EXPECT_EQ(read.outcome.kind(), Outcome::Kind::kRuntimeError);
  EXPECT_EQ(read.outcome.ExitCode(), 106);
  EXPECT_STREQ(read.outcome.Where().CStr(), GetParam().where);
}

// 2147483648 is one more than a signed 32-bit number holds, so it fails where 65548 merely wraps.
// Thirty-three ones are cut to 32 and are still too large. In LaterSixteenBitLine the count 12 is
// good, yet the bad sixth line fails the whole read.
INSTANTIATE_TEST_SUITE_P(
    DoorConfig, MalformedNumber,
    testing::Values(
        MalformedCase{"WordGlued", WithLine3("12games"), "KTDDOOR.CFG line 3"},
        MalformedCase{"SignAlone", WithLine3("-"), "KTDDOOR.CFG line 3"},
        MalformedCase{"DollarAlone", WithLine3("$"), "KTDDOOR.CFG line 3"},
        MalformedCase{"BadHexDigit", WithLine3("$0G"), "KTDDOOR.CFG line 3"},
        MalformedCase{"Beyond32Bits", WithLine3("2147483648"), "KTDDOOR.CFG line 3"},
        MalformedCase{"Long32BitRun", WithLine3(std::string(33, '1')), "KTDDOOR.CFG line 3"},
        MalformedCase{"FirstLine", "x\r\nABCD\r\n12\r\n", "KTDDOOR.CFG line 1"},
        // With line 3 empty every value is one line further down, and the
        // text of line 5 is then read as the number of line 4.
        MalformedCase{"EmptyLine3ShiftsText5", "1\r\nABCD\r\n\r\n7\r\nXYZ\r\n6\r\n7\r\n",
                      "KTDDOOR.CFG line 5"},
        MalformedCase{"LaterSixteenBitLine", "1\r\nABCD\r\n12\r\n4\r\nXYZ\r\n6x\r\n7\r\n",
                      "KTDDOOR.CFG line 6"},
        MalformedCase{"LineFeedsAloneCountLines", "1\nABCD\n\n\n12x\n", "KTDDOOR.CFG line 5"}),
    [](const testing::TestParamInfo<MalformedCase>& p) { return std::string(p.param.name); });

// The eleventh line holds a malformed number on purpose: the read must succeed without looking at
// it.
TEST(DoorConfig, ReadsEveryValueFromItsOwnLine) {
  Read read = ReadBytes(
      "-100000 first\r\nKey12\r\n12\r\n$FF\r\nAB\r\n-1\r\n70000\r\n"
      "  Eighth line with blanks  \r\nNinth line\r\nTenth line is long\r\nEleventh 1x\r\n");
  ASSERT_TRUE(read.outcome.IsOk()) << RuntimeErrorReport(read.outcome).CStr();
  EXPECT_EQ(read.config.number1, -100000);  // 32 bits: no wrap
  EXPECT_STREQ(read.config.text2.CStr(), "Key1");
  EXPECT_EQ(read.config.gameCount, 12);
  EXPECT_EQ(read.config.number4, 255);
  EXPECT_STREQ(read.config.text5.CStr(), "AB");
  EXPECT_EQ(read.config.number6, -1);
  // 70000 - 65536 = 4464: this number wraps to 16 bits, unlike number1.
  EXPECT_EQ(read.config.number7, 4464);
  // Blanks around a text are kept, though those before a number are skipped.
  EXPECT_STREQ(read.config.text8.CStr(), "  Eighth line with blanks  ");
  EXPECT_STREQ(read.config.text9.CStr(), "Ninth line");
  // Cut after 15 characters.
  EXPECT_STREQ(read.config.text10.CStr(), "Tenth line is l");
  EXPECT_EQ(read.gamesToRun, 12);
}

TEST(DoorConfig, LineFeedInsideALineIsPartOfTheText) {
  // Only an LF right after a CR belongs to the line end.
  Read read = ReadBytes("1\r\nAB\nCD\r\n12\r\n");
  ASSERT_TRUE(read.outcome.IsOk());
  // The line feed counts as one of the four characters kept, so D is the one cut off.
  EXPECT_STREQ(read.config.text2.CStr(), "AB\nC");
  EXPECT_EQ(read.gamesToRun, 12);
}

}  // namespace
