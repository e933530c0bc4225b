// The door's two per-game lists, which give line n to game n: KTDPGFS.DAT
// the computer player's command tail, GAMENAME.CFG the weekdays the game
// runs on. What a line of each means, and the two read side by side.
#pragma once

#include <cstddef>

#include "common/run_error.h"
#include "common/text.h"
#include "gamelogs/door_files.h"
#include "platform/text_input.h"

constexpr const char* kGameConfigMissing =
    "Could not find the KTD Game Config File to get Information.";
constexpr const char* kGameNameMissing = "Could not find the KTD GameName File to get Information.";
constexpr const char* kLogIntoDoor = "Log into the HKTD! Door to update or create it...";

// The computer player's command tail is cut to this many characters. It
// is outside input and is never interpreted: no shell sees it.
constexpr std::size_t kLongestTail = 126;

// The last seven characters of the game's name line are its week, Sunday
// first: due when the day's character is "1". A shorter line counts from
// Sunday and is never due past its end.
bool IsDueToday(const LineText& gameNameLine, int dayOfWeek);
// A game config line ending in "/" asks for the host alone.
bool WantsComputerPlayer(const LineText& gameConfigLine);
// What of the line reaches the computer player.
LineText ComputerPlayerTail(const LineText& gameConfigLine);

struct GameLines {
  LineText config;
  LineText name;
};

// The door's two per-game lists as a run reads them, line n of each for
// game n.
struct DoorLists {
  platform::TextInput config{kGameConfigName};
  platform::TextInput names{kGameNameListName};
  PathText configPath;
  // The game config read is the one a run took for itself
  // (kTakenGameConfigName), not the door's.
  bool taken = false;

  // Opens both lists of workDir. The game config is the door's when there
  // is one, which is the newer, or else the one a stopped run took.
  Outcome Open(const PathText& workDir);
  // Both lines are read for every game, due or not, so that line n of each
  // list stays with game n.
  Outcome Read(GameLines& lines);
  Outcome Close();
};
