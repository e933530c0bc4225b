// The rules by which command lines are split and built: the DOS command
// tail as POSIX arguments, a Windows command line for the Microsoft C
// run-time's rule, and our own Windows command line split by the DOS rule.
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

Words SplitDos(const std::string& line) {
  std::vector<char> storage(line.size() + 1);
  char* arguments[64];
  int count =
      platform::SplitDosCommandLine(line.data(), line.size(), storage.data(), arguments, 64);
  return Words(arguments, arguments + count);
}

TEST(DosCommandLine, SplitsAsASysopWritesIt) {
  struct Case {
    std::string line;
    Words arguments;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {"rankvold.exe", {"rankvold.exe"}},
      {"rankvold.exe  /ANSI\t/TEXT ", {"rankvold.exe", "/ANSI", "/TEXT"}},
      // The program's name by the same rule.
      {"\"C:\\Program Files\\rankvold.exe\" /ANSI", {"C:\\Program Files\\rankvold.exe", "/ANSI"}},
      // The whole argument in quotes, its value ending in a backslash, and
      // options after it.
      {"r \"/GDIR=C:\\My Game\\\" /GNUM=2 /NAME=C:\\B\\board.ans",
       {"r", "/GDIR=C:\\My Game\\", "/GNUM=2", "/NAME=C:\\B\\board.ans"}},
      // Only the value in quotes.
      {"r /GDIR=\"C:\\My Game\\\" /GNUM=2", {"r", "/GDIR=C:\\My Game\\", "/GNUM=2"}},
      {"r \"/GDIR=C:\\My\tGame\\\"\t/ANSI", {"r", "/GDIR=C:\\My\tGame\\", "/ANSI"}},
      // Backslashes are plain, before a quote too.
      {"r C:\\VGA\\GAME1\\ \\\\server\\x\\", {"r", "C:\\VGA\\GAME1\\", "\\\\server\\x\\"}},
      {"r a\\\\\"b c\" d", {"r", "a\\\\b c", "d"}},
      // Quoted stretches join the text around them; "" is an empty argument.
      {"r a\"b c\"d \"\"e", {"r", "ab cd", "e"}},
      {"r \"\" x \"\"", {"r", "", "x", ""}},
      {"r \"\"\"\" a", {"r", "", "a"}},
      {"r \"open to the end", {"r", "open to the end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDos(c.line), c.arguments) << c.line;
}

TEST(DosCommandLine, TakesNoMoreThanItsRoom) {
  char storage[16];
  char* arguments[2];
  EXPECT_EQ(platform::SplitDosCommandLine("a b c", 5, storage, arguments, 2), 2);
  EXPECT_EQ(Words(arguments, arguments + 2), (Words{"a", "b"}));
}

TEST(WindowsCommandLine, QuotedAsTheCRunTimeReadsThem) {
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
    // A name is read by the same rule as our own arguments.
    EXPECT_EQ(SplitDos(std::string(line.CStr()) + " tail"), (Words{c.path, "tail"}));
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
