#include "gamelogs/door_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gamelogs/door_files.h"
#include "platform/files.h"
#include "tests/support/test_text.h"

namespace {

// Each name line with the days it is due on, Sunday first: the weekday
// rule for every day of the week, without the clock.
TEST(GameRun, WeekMasksOnEveryDay) {
  struct Case {
    const char* gameNameLine;
    const char* dueOn;  // SMTWTFS: 'x' where due
  };
  const Case cases[] = {
      {"Alpha 1111111", "xxxxxxx"},
      {"Beta 0000000", "......."},
      {"Gamma 1000001", "x.....x"},
      {"0100000", ".x....."},
      // Only the last seven characters count.
      {"11111110000000", "......."},
      {"00000000101010", ".x.x.x."},
      // A blank at the end is the Saturday flag.
      {"Eta 111111 ", "xxxxxx."},
      // Shorter than seven: counted from Sunday on, never due past its end.
      {"0001", "...x..."},
      {"111", "xxx...."},
      {"", "......."},
      // Only the digit 1 makes a game due.
      {"Iota YYYYYYY", "......."},
      {"Kappa 1 1 1 1", "x.x.x.x"},
      {"Lambda 11111111", "xxxxxxx"},
  };
  for (const Case& c : cases) {
    for (int day = 0; day < 7; ++day) {
      EXPECT_EQ(IsDueToday(c.gameNameLine, day), c.dueOn[day] == 'x')
          << '"' << c.gameNameLine << "\" on day " << day;
    }
  }
}

TEST(GameRun, ComputerPlayerTailAndTheSlashRule) {
  struct Case {
    std::string gameConfigLine;
    bool wantsComputerPlayer;
    std::string tail;
  };
  const std::string long200(200, 'w');
  const Case cases[] = {
      {"1 ALPHA", true, "1 ALPHA"},
      {"", true, ""},
      // A "/" that is not last has no effect.
      {"3/GAMMA", true, "3/GAMMA"},
      {"6 ends/", false, "6 ends/"},
      {"/", false, "/"},
      {" \t lead and trail \t ", true, " \t lead and trail \t "},
      {long200, true, std::string(126, 'w')},
      {long200 + "/", false, std::string(126, 'w')},
  };
  for (const Case& c : cases) {
    LineText line(c.gameConfigLine.c_str());
    EXPECT_EQ(WantsComputerPlayer(line), c.wantsComputerPlayer) << c.gameConfigLine;
    EXPECT_EQ(Str(ComputerPlayerTail(line)), c.tail) << c.gameConfigLine;
  }
}

TEST(WorkDir, RootGivesTwoSeparatorsInARow) {
  // No separator is added or removed, so names formed from the root (which
  // ends in one) hold two in a row; the system reads them as one.
  std::string root = std::filesystem::current_path().root_path().string();
  ASSERT_EQ(root.back(), platform::kPathSeparator);
  PathText name = InWorkDir(PathText(root.c_str()), "NO-SUCH-DAILYHOST-FILE.CFG");
  EXPECT_EQ(std::string(name.CStr()),
            root + platform::kPathSeparator + "NO-SUCH-DAILYHOST-FILE.CFG");
}

}  // namespace
