// Starting one program of a game and waiting for it, and what the log and
// the console say of how it ended.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/text.h"
#include "gamelogs/door_files.h"
#include "hostrun/night.h"
#include "platform/process.h"

constexpr const char* kStartFailed = "Dos Error #";

// A game whose programs are about to start, and whom as
// (platform/account.h).
struct GameStart {
  GameName game;
  bool asOwner = false;     // as the game's owner, not the launcher's own user
  std::uint32_t owner = 0;  // that owner
  int refused = 0;          // why none of its programs may start, said of dir; or 0
  PathText dir;             // the game directory
};

// Starts one program of a game and waits for it; `succeeded` false when it
// could not be started, or failed: then it counts against the night. What
// the program writes, when it passes through the launcher, goes into the
// log too, a line at a time: "GAME1: HOST.EXE: LINE". Fails only for what
// ends the night at once: no descriptor left to start it with.
Outcome StartProgram(Night& night, const GameStart& game, const PathText& program, const char* tail,
                     std::size_t tailLength, platform::Tail form, bool& succeeded);
