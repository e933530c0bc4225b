// One night of the door: what it runs by and what it did, shared by the
// loop over the games and each of its steps.
#pragma once

#include "common/text.h"
#include "hostrun/journal.h"
#include "hostrun/night_log.h"
#include "hostrun/options.h"
#include "platform/clock.h"

// The exit code of a complete run in which a program that was due could
// not be started, failed or was ended (sysexits' EX_TEMPFAIL, which no DOS
// error number uses).
constexpr int kSomeProgramFailed = 75;

// One night of the door in workDir. The paths last, as in the options: a
// night touches only the memory that their characters reach, not a page
// for each end of a path.
struct Night {
  platform::LocalTime started;
  int dayOfWeek = 0;  // the day whose games run (today, or --day)
  NightLog* log = nullptr;
  Journal* journal = nullptr;
  // What happened, for the exit code and the log's last line.
  int gamesDue = 0;
  int gamesHosted = 0;
  int programsFailed = 0;
  bool stopped = false;
  LauncherOptions options;
  PathText workDir;
};
