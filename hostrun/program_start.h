// Starting one program of a game and waiting for it, and what the log and
// the console say of how it ended.
#pragma once

#include <cstddef>

#include "common/text.h"
#include "gamelogs/door_files.h"
#include "hostrun/night.h"
#include "platform/process.h"

constexpr const char* kStartFailed = "Dos Error #";

// Starts one program of a game and waits for it; false when it could not
// be started, or failed: then it counts against the night.
bool StartProgram(Night& night, const GameName& game, const PathText& program, const char* tail,
                  std::size_t tailLength, platform::Tail form);
