// The launcher's journal as a reader of the door sees it: which games a
// host was started for, on which date. It is a text file in the door
// directory, .dailyhost-journal, a line a host start ("2026-12-22 GAME1",
// CR LF), kept for a week; the launcher writes it (hostrun/journal.h).
#pragma once

#include <cstdint>

#include "common/run_error.h"
#include "common/text.h"
#include "platform/clock.h"

// A day as a count of days since 1970-01-01, so that dates subtract.
std::int32_t DayNumber(int year, int month, int day);
// The date of such a day (its time of day and weekday left at their
// defaults).
platform::LocalTime DateOfDayNumber(std::int32_t dayNumber);
// "YYYY-MM-DD"
Text<10> DateText(const platform::LocalTime& time);

// The journal's line for a host start of the game on `date`, its line end
// included.
Text<32> JournalLine(const Text<10>& date, int gameNumber);

constexpr const char* kJournalUnreadable = "Could not read the launcher's journal.";

class JournalReader {
 public:
  // Entries older than this many days are dropped.
  static constexpr int kDaysKept = 7;
  // A week of 30 games, with room to spare.
  static constexpr int kMostEntries = 512;

  // Reads workDir's journal (none is an empty one) as of `today`.
  Outcome Read(const PathText& workDir, const platform::LocalTime& today);
  bool HostedToday(int gameNumber) const;
  // The latest day of the week kept that a host was started for the game
  // (a DayNumber), or false when none was.
  bool LastHosted(int gameNumber, std::int32_t& day) const;

 protected:
  struct Entry {
    std::int32_t day;
    std::int16_t game;
  };
  // The small members first and the path last: a journal touches only the
  // memory its entries and its path's characters reach.
  int count_ = 0;
  // Lines were passed over: unreadable, past the week, or beyond the most.
  bool stale_ = false;
  std::int32_t today_ = 0;
  Text<10> todayText_;
  Entry entries_[kMostEntries];
  PathText path_;
};
