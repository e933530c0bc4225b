/*
 * Turns the journal's text into entries of day number and game, and answers from them whether and
 * when a game was hosted. Read comes first: it sets the path, today's date and the entries that
 * both queries and the writing side in hostrun/journal.cpp work from. Dates become day counts so
 * that the week's limit is a plain subtraction; DateOfDayNumber, DateText and JournalLine lead
 * back to the same line format.
 */
#include "gamelogs/journal_reader.h"

#include "common/number.h"
#include "gamelogs/door_files.h"
#include "platform/text_input.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

// "YYYY-MM-DD GAMEn": the day number and the game, or false.
bool ParseEntry(const LineText& line, std::int32_t& day, std::int16_t& game) {
  // The shortest entry, "2026-12-22 GAME1", has exactly 16 characters, so the indexes here stay
  // inside the line. They count from 0 and Substring's positions from 1.
  if (line.Length() < 16 || line[4] != '-' || line[7] != '-' || line[10] != ' ') return false;
  ParsedNumber year = ParseNumber(Substring(line, 1, 4));
  ParsedNumber month = ParseNumber(Substring(line, 6, 2));
  ParsedNumber date = ParseNumber(Substring(line, 9, 2));
  if (!Substring(line, 12, 4).Equals("GAME", 4)) return false;
  ParsedNumber number = ParseNumber(Substring(line, 16, 6));
  if (!year.converted || !month.converted || !date.converted || !number.converted) return false;
  if (month.value < 1 || month.value > 12 || date.value < 1 || date.value > 31) return false;
  // The upper bound is the largest signed 16-bit value, so the cast below keeps the number.
  if (number.value < 1 || number.value > 32767) return false;
  day = DayNumber(year.value, month.value, date.value);
  game = static_cast<std::int16_t>(number.value);
  return true;
}

}  // namespace

std::int32_t DayNumber(int year, int month, int day) {
  // Days from the civil calendar, counted from 1970-01-01 (Howard Hinnant's
  // well-known method): exact for every Gregorian date.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so a negative year is shifted first to round down: year -1
  // gives era -1 and yearOfEra 399.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  // Months count from March as 0, which puts a leap day at the end of its year. For 1970-01-01 the
  // year is 1969, dayOfYear 306 and dayOfEra 135080; with era 4 the sum is 719468, which the
  // constant brings to 0.
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

platform::LocalTime DateOfDayNumber(std::int32_t dayNumber) {
  // The same method backwards.
  const std::int32_t z = dayNumber + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int dayOfEra = z - era * 146097;
  // Takes the leap days out before dividing by 365, so that even an era's last day gives year 399,
  // not 400.
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int shifted = (5 * dayOfYear + 2) / 153;
  platform::LocalTime date;
  date.day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  date.month = shifted < 10 ? shifted + 3 : shifted - 9;
  date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
  return date;
}

Text<10> DateText(const platform::LocalTime& time) {
  char text[10];
  int parts[3] = {time.year, time.month, time.day};
  int widths[3] = {4, 2, 2};
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) text[at++] = '-';
    int value = parts[i];
    // Filled from the last digit back, which gives the leading zeros: month 3 becomes "03".
    for (int digit = widths[i] - 1; digit >= 0; --digit) {
      text[at + static_cast<std::size_t>(digit)] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    at += static_cast<std::size_t>(widths[i]);
  }
  return Text<10>(text, at);
}

Text<32> JournalLine(const Text<10>& date, int gameNumber) {
  Text<32> line(date);
  line.Append(" GAME").Append(NumberText(gameNumber)).Append(kLineEnd);
  return line;
}

Outcome JournalReader::Read(const PathText& workDir, const platform::LocalTime& today) {
  path_ = LauncherFile(workDir, kJournalName);
  today_ = DayNumber(today.year, today.month, today.day);
  todayText_ = DateText(today);
  count_ = 0;
  stale_ = false;
  platform::TextInput input(kJournalName);
  Outcome outcome = input.Open(path_, Outcome::Message(1, kJournalUnreadable));
  // No journal yet: nothing was hosted.
  if (!outcome.IsOk() && outcome.Reason() == ReasonOf(dos::kFileNotFound)) return Outcome::Ok();
  for (;;) {
    // On the first pass this catches a failed Open.
    if (!outcome.IsOk()) return outcome;
    bool ended = false;
    outcome = input.Judge(input.Reader().AtEnd(ended));
    if (!outcome.IsOk() || ended) break;
    LineText line;
    outcome = input.Judge(input.Reader().ReadLine(line));
    if (!outcome.IsOk()) return outcome;
    std::int32_t day = 0;
    std::int16_t game = 0;
    // A line that does not read, or is past the week, goes at the next prune.
    if (!ParseEntry(line, day, game) || day <= today_ - kDaysKept || day > today_ ||
        count_ == kMostEntries) {
      // A day exactly kDaysKept back is already out: on 2026-12-22 the entries of 12-16 to 12-22
      // stay. Dates after today end here too.
      stale_ = true;
      continue;
    }
    entries_[count_++] = {day, game};
  }
  if (!outcome.IsOk()) return outcome;
  return input.Close();
}

bool JournalReader::HostedToday(int gameNumber) const {
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].day == today_ && entries_[i].game == gameNumber) return true;
  }
  return false;
}

bool JournalReader::LastHosted(int gameNumber, std::int32_t& day) const {
  bool found = false;
  for (int i = 0; i < count_; ++i) {
    // The largest day wins, so the order of the lines does not matter; `found` keeps the caller's
    // initial value out of the comparison.
    if (entries_[i].game == gameNumber && (!found || entries_[i].day > day)) {
      day = entries_[i].day;
      found = true;
    }
  }
  return found;
}
