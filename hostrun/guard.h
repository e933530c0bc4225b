// The guard of a game: the copy of its directory that --backup keeps
// before its first program, and the check after the host that the turn
// advanced.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "gamelogs/door_files.h"
#include "hostrun/night.h"

// The game's turn as Error.Log says it, when it can be read.
struct Turn {
  bool known = false;
  std::int32_t number = 0;
};

Turn ReadTurn(const PathText& gameDir);

// The copy of the game directory that --backup keeps, made before its
// first program; false when it failed, and the game is then not run.
bool BackUpGame(Night& night, const GameName& game, const PathText& gameDir);

// After the host: the turn it should have advanced, when it was known
// before. False when it was and did not advance.
bool CheckTurn(Night& night, const GameName& game, const Turn& before, const PathText& gameDir);
