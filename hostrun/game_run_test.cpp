#include "hostrun/game_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostrun/work_dir.h"

namespace {

struct TailCase {
  const char* name;
  std::string tail;
  std::vector<std::string> words;
};

// Test names say the case; its bytes would say nothing.
void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

class CommandTail : public testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, SplitsAtBlanksAndTabsOnly) {
  LineText tail(GetParam().tail.data(), GetParam().tail.size());
  CommandWords words;
  SplitCommandTail(tail, words);
  std::vector<std::string> got(words.words, words.words + words.count);
  EXPECT_EQ(got, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    GameRun, CommandTail,
    testing::Values(
        TailCase{"Empty", "", {}},
        TailCase{"BlanksOnly", "  \t ", {}},
        TailCase{"Words", "1 BOTS.CFG /X", {"1", "BOTS.CFG", "/X"}},
        TailCase{"RunsOfBlanksAndTabs", "\t a \t\tb  ", {"a", "b"}},
        TailCase{"QuotesAreCharacters", "\"a b\" 'c d'", {"\"a", "b\"", "'c", "d'"}},
        TailCase{"ShellCharactersAreCharacters", "a;b |c $(d) `e` >f", {"a;b", "|c", "$(d)", "`e`", ">f"}},
        // The tail is cut to 126 characters before it is split: the word
        // standing across the cut keeps its first part.
        TailCase{"CutAt126",
                 std::string(120, 'x') + " abcdefgh",
                 {std::string(120, 'x'), "abcde"}},
        TailCase{"MostWords",
                 [] {
                   std::string many;
                   for (int i = 0; i < 64; ++i) many += "w ";
                   return many;
                 }(),
                 std::vector<std::string>(63, "w")}),
    [](const testing::TestParamInfo<TailCase>& p) { return std::string(p.param.name); });

TEST(WorkDir, RootGivesTwoSeparatorsInARow) {
  // No separator is added or removed, so names formed from the root start
  // with two; the system reads them as one.
  PathText name = InWorkDir(PathText("/"), "NO-SUCH-DAILYHOST-FILE.CFG");
  EXPECT_STREQ(name.CStr(), "//NO-SUCH-DAILYHOST-FILE.CFG");
}

}  // namespace
