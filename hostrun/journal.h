// The launcher's journal as the launcher keeps it: read before the games
// (gamelogs/journal_reader.h), pruned to the week, and a line added before
// each host starts, so that no run hosts a game twice on one day, whatever
// stopped the run before.
#pragma once

#include "common/run_error.h"
#include "gamelogs/journal_reader.h"

constexpr const char* kJournalUnwritable = "Could not write the launcher's journal.";

class Journal : public JournalReader {
 public:
  // Writes it anew without the entries past kDaysKept, when it has any.
  Outcome Prune();
  // Adds today's entry for the game, to the file first.
  Outcome Record(int gameNumber);
};
