// The door's overview as rankvold /DOOR= makes it: the door read with the
// launcher's own readers, and one file a screen in the style asked for.
#pragma once

#include "common/run_error.h"
#include "platform/clock.h"
#include "scoreboard/overview.h"
#include "scoreboard/settings.h"

// "GAMEn: no logs yet", then the detail line of the reason.
constexpr const char* kNoLogsYet = ": no logs yet";

// Reads the door of settings.doorDir as of `today`; only the door's own
// files can fail it.
Outcome ReadDoorOverview(const RunSettings& settings, const platform::LocalTime& today,
                         DoorOverview& door);

// Screen `index`'s file: the door's Games.TXT (.ANS, .BBS, .utf8, .msg,
// .asc, and the one file .html or .json) or /NAME=, the screen's number
// before the extension from the second screen on.
PathText OverviewFileName(const RunSettings& settings, int index);

// Reads the door and writes every screen; a further screen that an
// earlier, larger door had is removed.
Outcome WriteOverview(const RunSettings& settings, const platform::LocalTime& today);
