#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/number.h"
#include "common/run_error.h"
#include "common/text.h"
#include "common/text_file.h"
#include "tests/support/test_text.h"

namespace {

TEST(Text, AssignmentAndAppendCutAtCapacity) {
  Text<4> text("abcdef");
  EXPECT_EQ(std::string(text.Data(), text.Length()), "abcd");
  text = "xy";
  text.Append("zzz").Append('q');
  EXPECT_TRUE(text == "xyzz");
  Text<2> shorter = Text<20>("hello");
  EXPECT_TRUE(shorter == "he");
  Text<255> full;
  full.AppendRepeated('-', 300);
  EXPECT_EQ(full.Length(), 255u);
}

// A text that lost characters says so, through copies and appends too, so
// that a cut path is never used as if whole.
TEST(Text, RemembersThatItWasCut) {
  struct Case {
    const char* name;
    Text<4> text;
    bool cut;
  } cases[] = {
      {"fits", Text<4>("abcd"), false},
      {"too long", Text<4>("abcde"), true},
      {"char past the end", Text<4>("abcd").Append('e'), true},
      {"from a longer text", Text<4>(Text<8>("abcdefg")), true},
      {"from a cut shorter text", Text<4>(Text<2>("abc")), true},
      {"appending a cut text", Text<4>("a").Append(Text<2>("xyz")), true},
      {"cleared", Text<4>("abcde") = "ab", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text.Cut(), c.cut) << c.name;
}

TEST(Substring, FollowsTheRulesOfStartAndCount) {
  struct Case {
    long start;
    long count;
    const char* expected;
  } cases[] = {
      {1, 3, "abc"}, {2, 2, "bc"}, {0, 2, "ab"}, {-5, 1, "a"}, {5, 9, "e"},
      {6, 1, ""},    {7, 1, ""},   {3, 0, ""},   {3, -2, ""},  {1, 255, "abcde"},
  };
  LineText text("abcde");
  for (const Case& c : cases) {
    EXPECT_EQ(Str(Substring(text, c.start, c.count)), c.expected) << c.start << "," << c.count;
  }
}

TEST(NumberText, PlainDecimalDigitsWithMinusSign) {
  struct Case {
    std::int64_t value;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {-5, "-5"},
      {7, "7"},
      {100, "100"},
      {32767, "32767"},
      {-32768, "-32768"},
      {40000, "40000"},
      {2147483647, "2147483647"},
      {INT32_MIN, "-2147483648"},
      {4294967296, "4294967296"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {-10, "-10"},
      {1000000000000000000, "1000000000000000000"},
      {INT64_MAX, "9223372036854775807"},
      {INT64_MIN, "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(NumberText(c.value)), c.expected) << c.value;
}

TEST(GroupThousands, CommaBeforeEveryThreeDigitsFromTheRightSignNotCounted) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"0", "0"},
      {"999", "999"},
      {"1000", "1,000"},
      {"-100", "-100"},
      {"-999", "-999"},
      {"-1000", "-1,000"},
      {"10450", "10,450"},
      {"32767", "32,767"},
      {"-32768", "-32,768"},
      {"40000", "40,000"},
      {"100000", "100,000"},
      {"1234567", "1,234,567"},
      {"-2147483648", "-2,147,483,648"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(GroupThousands(c.text)), c.expected) << c.text;
}

TEST(ParseNumber, ConvertsOnlyWholeNumbers) {
  struct Case {
    const char* text;
    bool converted;
    std::int32_t value;
  } cases[] = {
      {"123", true, 123},
      {"  42", true, 42},
      {"-7", true, -7},
      {"+7", true, 7},
      {" -0012", true, -12},
      {"$0C", true, 12},
      {"$ff", true, 255},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT32_MIN},
      {"$7FFFFFFF", true, INT32_MAX},
      {"$100000000", false, 0},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"40000", true, 40000},  // full 32-bit value, not wrapped
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"12 ", false, 0},
      {"12a", false, 0},
      {"\t12", false, 0},
      {"1 2", false, 0},
      {"- 1", false, 0},
      {"$G", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    ParsedNumber number = ParseNumber(LineText(c.text));
    EXPECT_EQ(number.converted, c.converted) << '"' << c.text << '"';
    EXPECT_EQ(number.value, c.value) << '"' << c.text << '"';
  }
}

TEST(RuntimeErrorReport, ThreeDigitsAndLocation) {
  EXPECT_EQ(Str(RuntimeErrorReport(Outcome::RuntimeError(2, "Score.Log line 4"))),
            "Runtime error 002 at Score.Log line 4.");
  EXPECT_EQ(Str(RuntimeErrorReport(Outcome::RuntimeError(101, "Rankvold.ANS"))),
            "Runtime error 101 at Rankvold.ANS.");
  // A long path is reported whole.
  std::string path = "/srv/" + std::string(300, 'd') + "/Rankvold.ANS";
  ReportText report = RuntimeErrorReport(Outcome::RuntimeError(101, PathText(path.c_str())));
  EXPECT_EQ(std::string(report.Data(), report.Length()), "Runtime error 101 at " + path + ".");
}

// Reads all lines of `bytes` with at most `max` characters each until the
// reader reports the end, plus one read past it.
std::vector<std::string> ReadAllLines(const std::string& bytes, std::size_t max) {
  MemorySource source(bytes.data(), bytes.size());
  TextFileReader reader(source, "test");
  std::vector<std::string> lines;
  for (int guard = 0; guard < 100; ++guard) {
    bool ended = false;
    EXPECT_TRUE(reader.AtEnd(ended).IsOk());
    if (ended) break;
    LineText line;
    EXPECT_TRUE(reader.ReadLine(line, max).IsOk());
    lines.push_back(Str(line));
  }
  LineText past("junk");
  EXPECT_TRUE(reader.ReadLine(past).IsOk());
  EXPECT_TRUE(past.Empty());
  return lines;
}

TEST(TextFileReader, SplitsLinesAsTheFirstLineEndSays) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t max;
    Lines expected;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", 255, {"one", "two"}},
      {"CR alone", "one\rtwo\r", 255, {"one", "two"}},
      {"no end on last line", "one\r\ntwo", 255, {"one", "two"}},
      // The first line end is a CR: an LF alone is then a character.
      {"LF after the first CR is a character", "one\r\ntwo\nthree\r\n", 255, {"one", "two\nthree"}},
      {"LF after a first lone CR is a character", "a\rb\nc\r\n", 255, {"a", "b\nc"}},
      // The first line end is an LF: CR LF, LF and CR alone each end a line.
      {"LF alone", "one\ntwo\n", 255, {"one", "two"}},
      {"LF first, then CR LF and CR", "a\nb\r\nc\rd\n", 255, {"a", "b", "c", "d"}},
      {"LF first, CR CR LF is an empty line", "a\nb\r\r\nc", 255, {"a", "b", "", "c"}},
      {"LF first, no end on last line", "one\ntwo", 255, {"one", "two"}},
      {"LF first, over-long line is cut", "abcdefgh\nij\n", 3, {"abc", "ij"}},
      {"LF first, Ctrl-Z ends the file", "a\nb\x1a\nc\n", 255, {"a", "b"}},
      {"empty first line by LF", "\none\r\n", 255, {"", "one"}},
      {"CR CR is an empty line", "a\r\r\nb\r\n", 255, {"a", "", "b"}},
      {"Ctrl-Z ends the file",
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       255,
       {"a", "b"}},
      {"Ctrl-Z after line end", "a\r\n\x1a\r\nmore", 255, {"a"}},
      {"over-long line is cut", "abcdefgh\r\nij\r\n", 3, {"abc", "ij"}},
      {"empty file", "", 255, {}},
      {"NUL is a character", std::string("a\0b\r\n", 5), 255, {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAllLines(c.bytes, c.max), c.expected) << c.name;
}

// Lines taken where they lie in the buffer when they can be, read when
// not: each with "+" when a whole line end (CR LF, or an LF in a file whose
// first line end is one) ended it, "-" when not.
TEST(TextFileReader, TakesLinesFromItsBufferAsTheyAreRead) {
  auto takeAll = [](const std::string& bytes) {
    MemorySource source(bytes.data(), bytes.size());
    TextFileReader reader(source, "test");
    std::vector<std::string> lines;
    for (int guard = 0; guard < 1000; ++guard) {
      const char* data = nullptr;
      std::size_t length = 0;
      char copy[300];
      if (!reader.TakeBufferedLine(data, length)) {
        bool ended = false;
        EXPECT_TRUE(reader.AtEnd(ended).IsOk());
        if (ended) break;
        EXPECT_TRUE(reader.ReadLine(copy, sizeof copy, length).IsOk());
        data = copy;
      }
      lines.push_back(std::string(data, length) + (reader.LineEndWasWhole() ? "+" : "-"));
    }
    return lines;
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(takeAll("one\r\ntwo\rthree\r\n"), (Lines{"one+", "two-", "three+"}));
  EXPECT_EQ(takeAll("a\r\r\nb\x1a\r\nc\r\n"), (Lines{"a-", "+", "b-"}));
  EXPECT_EQ(takeAll("a\r\x1a\r\nb\r\n"), (Lines{"a-"}));
  EXPECT_EQ(takeAll("a\r\nlast"), (Lines{"a+", "last-"}));
  // Unix line ends, read by their own rule, with a CR alone and a CR LF.
  EXPECT_EQ(takeAll("one\ntwo\rthree\r\nfour\n"), (Lines{"one+", "two-", "three+", "four+"}));
  // Lines of 10 bytes and their CR LF over two fills of the 4 KB buffer:
  // line 341 runs from one fill into the next; after line 409 of 7 bytes,
  // line 682 has its CR at the end of the second fill, its LF in the third.
  std::string lines;
  Lines expected;
  for (int i = 0; i < 800; ++i) {
    const std::string line = std::string(i == 409 ? 7 : 10, static_cast<char>('a' + i % 26));
    lines += line + "\r\n";
    expected.push_back(line + "+");
  }
  EXPECT_EQ(takeAll(lines), expected);
}

TEST(TextFileReader, ReadsLinesLongerThanItsBuffer) {
  std::string bytes(10000, 'x');
  bytes += "\r\nnext\r\n";
  EXPECT_EQ(ReadAllLines(bytes, 255), (std::vector<std::string>{std::string(255, 'x'), "next"}));
  // The first line end decides even when it lies past the first buffer.
  std::string unix(10000, 'y');
  unix += "\nnext\nlast\n";
  EXPECT_EQ(ReadAllLines(unix, 255),
            (std::vector<std::string>{std::string(255, 'y'), "next", "last"}));
}

class FailingSource final : public ByteSource {
 public:
  explicit FailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
  int Read(char* buffer, std::size_t capacity, std::size_t& got) override {
    if (served_) {
      got = 0;
      return 100;
    }
    served_ = true;
    got = bytes_.size() < capacity ? bytes_.size() : capacity;
    bytes_.copy(buffer, got);
    return 0;
  }

 private:
  std::string bytes_;
  bool served_ = false;
};

TEST(TextFileReader, ReportsAFailedReadWithTheLineBeingRead) {
  FailingSource source("one\r\ntwo\r\nthr");
  TextFileReader reader(source, "Score.Log");
  LineText line;
  EXPECT_TRUE(reader.ReadLine(line).IsOk());
  EXPECT_TRUE(reader.ReadLine(line).IsOk());
  Outcome failed = reader.ReadLine(line);
  EXPECT_EQ(failed.kind(), Outcome::Kind::kRuntimeError);
  EXPECT_EQ(failed.ExitCode(), 100);
  EXPECT_EQ(Str(RuntimeErrorReport(failed)), "Runtime error 100 at Score.Log line 3.");
}

}  // namespace
