// The night's run: every game of the door that is due today gets its
// computer player and then its host, one program after the other.
#pragma once

#include <cstdint>

#include "common/run_error.h"
#include "hostrun/night.h"

constexpr const char* kNotDueToday = "No processing today...";
constexpr const char* kRunStopped =
    "The run was stopped: the games not hosted wait for the next run.";

// Walks games 1 to gamesToRun through both lists of workDir, starting the
// programs of each game due on the night's day that was not hosted today
// already. No game when gamesToRun is below 1; both lists are opened all
// the same. The game config is taken for the run once both lists are open
// (renamed to the launcher's own name, so that a list the door writes
// meanwhile stays for the next night), unless it is read-only; the list an
// interrupted run took is used when the door has written none since. A
// complete run deletes the list it used once every due game's host was
// started (or at least tried); a run stopped by a request, or one in which
// a due game's guard or journal line failed, leaves it whole for the next.
Outcome RunNight(Night& night, std::int16_t gamesToRun);
