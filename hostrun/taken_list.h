// The game config that a run takes for itself once both lists are open:
// renamed to the launcher's own name, so that a list the door writes
// meanwhile stays for the next night.
#pragma once

#include "common/run_error.h"
#include "common/text.h"

// Both lists open: the run takes the door's list at `path` for itself,
// unless it is read-only or `taken` already; `path` and `taken` then say
// where it is.
Outcome TakeGameConfig(const PathText& workDir, PathText& path, bool& taken);

// A run that fails on a door file keeps the list, as it found it: back
// under the door's name, unless the door has written a new one since.
void GiveBackGameConfig(const PathText& workDir, const PathText& path, bool taken);
