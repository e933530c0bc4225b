// --dry-run: the night's run as it would go, with nothing started.
#pragma once

#include <cstdint>

#include "common/run_error.h"
#include "hostrun/night.h"

// What RunNight would do, one line a game on standard output, with no
// program started and no file changed.
Outcome PreviewNight(Night& night, std::int16_t gamesToRun);
