/*
 * Writes the journal that JournalReader reads. Read must have run first, since it sets the path,
 * today's date, the entries and the stale mark used here.
 */
#include "hostrun/journal.h"

#include "gamelogs/door_files.h"
#include "platform/append_file.h"
#include "platform/replacement_file.h"

Outcome Journal::Prune() {
  if (!stale_) return Outcome::Ok();
  platform::ReplacementFile file;
  int error = file.Create(path_.CStr());
  for (int i = 0; i < count_ && error == 0; ++i) {
    Text<32> line = JournalLine(DateText(DateOfDayNumber(entries_[i].day)), entries_[i].game);
    error = file.Write(line.Data(), line.Length());
  }
  // Reached without an error only when every kept entry was written; a failure leaves stale_ set,
  // so a later Prune tries again.
  if (error == 0) error = file.Commit();
  if (error != 0)
    return Outcome::Message(1, kJournalUnwritable).OpenFailed(path_, error, kJournalName);
  stale_ = false;
  return Outcome::Ok();
}

Outcome Journal::Record(int gameNumber) {
  Text<32> line = JournalLine(todayText_, gameNumber);
  platform::AppendFile file;
  int error = file.Open(path_.CStr());
  if (error == 0) error = file.Write(line.Data(), line.Length());
  if (error == 0) error = file.Close();
  if (error != 0)
    return Outcome::Message(1, kJournalUnwritable).OpenFailed(path_, error, kJournalName);
  // Added only after the file has the line, so HostedToday never reports a start that was not
  // recorded.
  if (count_ < kMostEntries) entries_[count_++] = {today_, static_cast<std::int16_t>(gameNumber)};
  return Outcome::Ok();
}
