// Starting one program of a game and waiting for it, and what the log and
// the console say of how it ended.
#pragma once

#include <cstddef>

#include "common/text.h"
#include "gamelogs/door_files.h"
#include "hostrun/night.h"
#include "platform/process.h"

constexpr const char* kStartFailed = "Dos Error #";

// A game whose programs are about to start: whom as is night.account.
struct GameStart {
  GameName game;
  PathText dir;     // the game directory
  int refused = 0;  // why none of its programs may start, said of dir; or 0
};

// Starts one program of a game and waits for it; false when it could not
// be started, or failed: then it counts against the night. What the
// program writes, when it passes through the launcher, goes into the log
// too, a line at a time: "GAME1: HOST.EXE: LINE".
bool StartProgram(Night& night, const GameStart& game, const PathText& program, const char* tail,
                  std::size_t tailLength, platform::Tail form);
