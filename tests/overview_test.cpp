// The door's overview as a pure function of the door and the day: the
// day rules on every weekday, the names and the screens a door takes.
#include <gtest/gtest.h>

#include "gamelogs/journal_reader.h"
#include "scoreboard/overview.h"

namespace {

struct DayCase {
  const char* week;  // the GAMENAME.CFG line's last seven characters
  int weekday;       // 0 = Sunday
  bool hostedToday;
  const char* next;
};

TEST(OverviewDays, NextDueOnEveryWeekday) {
  const DayCase cases[] = {
      // Every day: today until it is hosted, then tomorrow.
      {"1111111", 0, false, "today"},
      {"1111111", 0, true, "Mon"},
      {"1111111", 1, true, "Tue"},
      {"1111111", 2, true, "Wed"},
      {"1111111", 3, true, "Thu"},
      {"1111111", 4, true, "Fri"},
      {"1111111", 5, true, "Sat"},
      {"1111111", 6, true, "Sun"},
      {"1111111", 6, false, "today"},
      // Monday, Wednesday, Friday, from each day of the week.
      {"0101010", 0, false, "Mon"},
      {"0101010", 1, false, "today"},
      {"0101010", 1, true, "Wed"},
      {"0101010", 2, false, "Wed"},
      {"0101010", 3, false, "today"},
      {"0101010", 3, true, "Fri"},
      {"0101010", 4, false, "Fri"},
      {"0101010", 5, true, "Mon"},
      {"0101010", 6, false, "Mon"},
      // One day a week: hosted today, it is next due a week on.
      {"0000100", 4, true, "Thu"},
      {"0000100", 4, false, "today"},
      {"0000100", 5, false, "Thu"},
      {"1000000", 6, false, "Sun"},
      // No day: never, whatever the day or the journal.
      {"0000000", 0, false, "never"},
      {"0000000", 1, true, "never"},
      {"0000000", 2, false, "never"},
      {"0000000", 3, false, "never"},
      {"0000000", 4, false, "never"},
      {"0000000", 5, false, "never"},
      {"0000000", 6, false, "never"},
  };
  for (const DayCase& c : cases) {
    LineText line("Some Game ");
    line.Append(c.week);
    EXPECT_TRUE(NextDue(line, c.weekday, c.hostedToday) == c.next)
        << c.week << " day " << c.weekday << (c.hostedToday ? " hosted" : "") << ": "
        << NextDue(line, c.weekday, c.hostedToday).CStr();
  }
}

TEST(OverviewDays, TheWeekAndTheNameOfALine) {
  EXPECT_TRUE(WeekText("Cosmic Conquest 1111111") == "SMTWTFS");
  EXPECT_TRUE(WeekText("Weekend 1000001") == "S-----S");
  EXPECT_TRUE(WeekText("None 0000000") == "-------");
  // Shorter than a week: counted from Sunday, never due past its end.
  EXPECT_TRUE(WeekText("11") == "SM-----");
  EXPECT_TRUE(GameTitle("Cosmic Conquest   1111111", 1) == "Cosmic Conquest");
  EXPECT_TRUE(GameTitle("   1111111", 4) == "Game 4");
  EXPECT_TRUE(GameTitle("", 12) == "Game 12");
}

TEST(OverviewScreens, EighteenGamesAScreen) {
  static DoorOverview door;
  platform::LocalTime today;
  today.year = 2026;
  today.month = 12;
  today.day = 22;
  today.weekday = 2;
  const int counts[][2] = {{0, 1}, {1, 1}, {18, 1}, {19, 2}, {30, 2}};
  static Screen screen;
  for (const auto& count : counts) {
    door.gameCount = count[0];
    EXPECT_EQ(OverviewScreenCount(door), count[1]) << count[0];
  }
  door.gameCount = 20;
  for (int i = 0; i < 20; ++i) {
    door.games[i] = OverviewGame();
    door.games[i].number = static_cast<std::int16_t>(i + 1);
    door.games[i].nameLine = "A game 0010000";
  }
  BuildOverviewScreen(door, today, 1, screen);
  ASSERT_EQ(screen.rowCount, 22);
  BuildOverviewScreen(door, today, 2, screen);
  ASSERT_EQ(screen.rowCount, 6);
  EXPECT_TRUE(Substring(screen.Row(4).shown, 3, 2) == "19") << screen.Row(4).shown.CStr();
  for (int row = 1; row <= screen.rowCount; ++row) {
    EXPECT_EQ(screen.Row(row).shown.Length(), 79U) << row;
  }
}

}  // namespace
