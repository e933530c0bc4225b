// The guard of a game: the copy of its directory that --backup keeps
// before its first program, and the check after the host that the turn
// advanced.
#pragma once

#include <cstdint>

#include "common/run_error.h"
#include "common/text.h"
#include "gamelogs/door_files.h"
#include "hostrun/night.h"

// The game's turn as Error.Log says it, when it can be read.
struct Turn {
  bool known = false;
  std::int32_t number = 0;
};

// Each of these fails only when no descriptor was left to open a file,
// which ends the night (the run-time error 004); whatever else goes wrong
// is said and counted, and the night goes on.
Outcome ReadTurn(const PathText& gameDir, Turn& turn);

// The copy of the game directory that --backup keeps, made before its
// first program; `copied` is false when it failed, and the game is then
// not run.
Outcome BackUpGame(Night& night, const GameName& game, const PathText& gameDir, bool& copied);

// After the host: the turn it should have advanced, when it was known
// before. `advanced` is false when it was and did not advance.
Outcome CheckTurn(Night& night, const GameName& game, const Turn& before, const PathText& gameDir,
                  bool& advanced);
