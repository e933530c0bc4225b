// The rules by which command lines are split and built: the DOS command
// tail as POSIX arguments, and the Windows command line as the Microsoft C
// run-time reads it.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

Words SplitTail(const std::string& tail) {
  platform::CommandWords words;
  platform::SplitCommandTail(tail.data(), tail.size(), words);
  return Words(words.words, words.words + words.count);
}

TEST(CommandTail, SplitsAtBlanksTabsAndNulsOnly) {
  struct Case {
    std::string tail;
    Words words;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"1 BOTS.CFG /X", {"1", "BOTS.CFG", "/X"}},
      {"\t a \t\tb  ", {"a", "b"}},
      {std::string("a\0b", 3), {"a", "b"}},
      {"\"a b\" 'c d'", {"\"a", "b\"", "'c", "d'"}},
      {"a;b |c $(d) `e` >f", {"a;b", "|c", "$(d)", "`e`", ">f"}},
      // The longest tail gives the most words; a longer one is cut.
      {[] {
         std::string many;
         for (int i = 0; i < 200; ++i) many += "w ";
         return many;
       }(),
       Words(128, "w")},
      {std::string(250, 'x') + " abcdefgh", {std::string(250, 'x'), "abcd"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTail(c.tail), c.words) << c.tail;
}

Words SplitWindows(const std::string& line) {
  std::vector<char> storage(line.size() + 1);
  char* arguments[64];
  int count =
      platform::SplitWindowsCommandLine(line.data(), line.size(), storage.data(), arguments, 64);
  return Words(arguments, arguments + count);
}

TEST(WindowsCommandLine, SplitsAsTheCRunTimeDoes) {
  struct Case {
    std::string line;
    Words arguments;
  } cases[] = {
      {"", {}},
      {"prog", {"prog"}},
      {"prog  a\tb ", {"prog", "a", "b"}},
      // The program's name: quotes group, backslashes are plain.
      {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
      {"C:\\dir\\\"x y\" a", {"C:\\dir\\x y", "a"}},
      // The run-time's own examples.
      {"p \"abc\" d e", {"p", "abc", "d", "e"}},
      {"p a\\\\b d\"e f\"g h", {"p", "a\\\\b", "de fg", "h"}},
      {"p a\\\\\\\"b c d", {"p", "a\\\"b", "c", "d"}},
      {"p a\\\\\\\\\"b c\" d e", {"p", "a\\\\b c", "d", "e"}},
      {"p a\"b\"\" c d", {"p", "ab\" c d"}},
      // Backslashes not before a quote stay as they are.
      {"p C:\\VGA\\GAME1\\ /ANSI", {"p", "C:\\VGA\\GAME1\\", "/ANSI"}},
      {"p \"\" x", {"p", "", "x"}},
      {"p \"open to the end", {"p", "open to the end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitWindows(c.line), c.arguments) << c.line;
}

TEST(WindowsCommandLine, QuotedArgumentsReadBackAsThemselves) {
  struct Case {
    std::string argument;
    std::string quoted;
  } cases[] = {
      {"C:\\DOOR\\GAME1", "C:\\DOOR\\GAME1"},
      {"C:\\NIGHT DOOR\\GAME1", "\"C:\\NIGHT DOOR\\GAME1\""},
      {"", "\"\""},
      {"tab\there", "\"tab\there\""},
      {"a\"b", "\"a\\\"b\""},
      {"end\\ with blank\\", "\"end\\ with blank\\\\\""},
      {"x \\\"y", "\"x \\\\\\\"y\""},
      {"no\\quotes\\", "no\\quotes\\"},
  };
  for (const Case& c : cases) {
    PathText line("prog ");
    ASSERT_TRUE(platform::AppendQuotedArgument(line, c.argument.data(), c.argument.size()));
    EXPECT_EQ(std::string(line.CStr()), "prog " + c.quoted);
    EXPECT_EQ(SplitWindows(line.CStr()), (Words{"prog", c.argument})) << c.quoted;
  }
}

TEST(WindowsCommandLine, ProgramNameIsQuotedOnlyWithBlanks) {
  struct Case {
    std::string path;
    std::string written;
  } cases[] = {
      {"C:\\DOOR\\HOST.EXE", "C:\\DOOR\\HOST.EXE"},
      {"C:\\NIGHT DOOR\\HOST.EXE", "\"C:\\NIGHT DOOR\\HOST.EXE\""},
      {"C:\\\\HOST.EXE", "C:\\\\HOST.EXE"},
  };
  for (const Case& c : cases) {
    PathText line;
    ASSERT_TRUE(platform::AppendProgramName(line, c.path.data(), c.path.size()));
    EXPECT_EQ(std::string(line.CStr()), c.written);
    EXPECT_EQ(SplitWindows(std::string(line.CStr()) + " tail"), (Words{c.path, "tail"}));
  }
}

TEST(WindowsCommandLine, WhatDoesNotFitIsRefusedWhole) {
  PathText line(std::string(PathText::kCapacity - 4, 'x').c_str());
  EXPECT_FALSE(platform::AppendQuotedArgument(line, "a b c", 5));
  EXPECT_FALSE(platform::AppendProgramName(line, "a b", 3));
  EXPECT_EQ(line.Length(), PathText::kCapacity - 4);
  EXPECT_TRUE(platform::AppendQuotedArgument(line, "abc", 3));
  EXPECT_EQ(line.Length(), PathText::kCapacity - 1);
}

}  // namespace
