// The launcher's journal of the games hosted, with dates given: no clock.
#include "hostrun/journal.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/process_runner.h"
#include "tests/support/test_text.h"

namespace {

// Checks the day arithmetic, then drives a Journal through reading, recording and pruning and
// compares the file's exact bytes. Read comes first in each journal test: it is given the
// directory and the date, and the later calls take neither. Each of those tests has its own
// temporary directory.
platform::LocalTime Date(int year, int month, int day) {
  platform::LocalTime date;
  date.year = year;
  date.month = month;
  date.day = day;
  return date;
}

TEST(Journal, DayNumbersCountDaysAcrossMonthsYearsAndLeapDays) {
  EXPECT_EQ(DayNumber(1970, 1, 1), 0);
  EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_EQ(DayNumber(2100, 3, 1) - DayNumber(2100, 2, 28), 1);  // 2100 is not
  EXPECT_EQ(DayNumber(2027, 1, 1) - DayNumber(2026, 12, 31), 1);
  EXPECT_EQ(DayNumber(2038, 1, 20) - DayNumber(2038, 1, 18), 2);
  // Round trips through both conversions: 59 is 1 March 1970, 10957 is 1 January 2000, and -1 is
  // 31 December 1969, before day zero.
  for (int day : {0, 1, 59, 365, 10957, 24855, 50000, -1}) {
    platform::LocalTime date = DateOfDayNumber(day);
    EXPECT_EQ(DayNumber(date.year, date.month, date.day), day) << day;
  }
  EXPECT_EQ(Str(DateText(Date(2026, 12, 22))), "2026-12-22");
  EXPECT_EQ(Str(DateText(Date(987, 3, 4))), "0987-03-04");
}

TEST(Journal, AGameHostedIsHostedTodayUntilTheDateChanges) {
  TemporaryDirectory door;
  PathText workDir(door.path().c_str());
  Journal journal;
  // A missing file reads as an empty journal, not as an error.
  ASSERT_TRUE(journal.Read(workDir, Date(2026, 12, 22)).IsOk());  // no journal yet
  EXPECT_FALSE(journal.HostedToday(1));
  ASSERT_TRUE(journal.Record(1).IsOk());
  ASSERT_TRUE(journal.Record(3).IsOk());
  EXPECT_TRUE(journal.HostedToday(1));
  EXPECT_FALSE(journal.HostedToday(2));
  EXPECT_EQ(ReadFile(door / ".dailyhost-journal"), "2026-12-22 GAME1\r\n2026-12-22 GAME3\r\n");

  // A fresh object knows only what the file holds, so this shows that Record really wrote it.
  Journal sameDay;
  ASSERT_TRUE(sameDay.Read(workDir, Date(2026, 12, 22)).IsOk());
  EXPECT_TRUE(sameDay.HostedToday(3));
  Journal nextDay;
  ASSERT_TRUE(nextDay.Read(workDir, Date(2026, 12, 23)).IsOk());
  EXPECT_FALSE(nextDay.HostedToday(1));
  EXPECT_FALSE(nextDay.HostedToday(3));
}

TEST(Journal, PruningKeepsTheWeekAndDropsWhatDoesNotRead) {
  TemporaryDirectory door;
  PathText workDir(door.path().c_str());
  WriteFile(door / ".dailyhost-journal",
            "2026-12-15 GAME1\r\n"  // eight days before: dropped
            "2026-12-16 GAME2\r\n"  // seven: kept
            "not a line\r\n"
            "2026-12-22 GAME30\r\n"
            "2027-01-01 GAME4\r\n");  // a date to come (a clock set back): dropped
  Journal journal;
  ASSERT_TRUE(journal.Read(workDir, Date(2026, 12, 22)).IsOk());
  EXPECT_TRUE(journal.HostedToday(30));
  // Prune goes by the date given to Read. With 22 December, the dates from the 16th to the 22nd
  // stay, seven counting the day itself; the 15th goes.
  ASSERT_TRUE(journal.Prune().IsOk());
  EXPECT_EQ(ReadFile(door / ".dailyhost-journal"), "2026-12-16 GAME2\r\n2026-12-22 GAME30\r\n");
  // Nothing to drop: the file stays as it is.
  ASSERT_TRUE(journal.Prune().IsOk());
  EXPECT_EQ(ReadFile(door / ".dailyhost-journal"), "2026-12-16 GAME2\r\n2026-12-22 GAME30\r\n");
}

}  // namespace
