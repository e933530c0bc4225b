// The night's run: every game of the door that is due today gets its
// computer player and then its host, one program after the other. The
// door's two per-game lists give line n to game n: KTDPGFS.DAT the computer
// player's command tail, GAMENAME.CFG the weekdays the game runs on.
#pragma once

#include <cstdint>

#include "common/run_error.h"
#include "common/text.h"

constexpr const char* kGameConfigMissing =
    "Could not find the KTD Game Config File to get Information.";
constexpr const char* kGameNameMissing = "Could not find the KTD GameName File to get Information.";
constexpr const char* kLogIntoDoor = "Log into the HKTD! Door to update or create it...";
constexpr const char* kNotDueToday = "No processing today...";
constexpr const char* kStartFailed = "Dos Error #";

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

// Walks games 1 to gamesToRun through both lists of workDir, starting the
// programs of each game due on `dayOfWeek` (0 = Sunday). No game when
// gamesToRun is below 1; both lists are opened all the same.
Outcome RunDueGames(const PathText& workDir, int dayOfWeek, std::int16_t gamesToRun);

// Start the programs of one game and wait for them. A failed start is
// written as "Dos Error #" and its code, then a detail line with the
// program's path and the reason, and the run goes on; the code is
// returned, 0 once the program has run.
int StartComputerPlayer(const PathText& workDir, const LineText& gameConfigLine);
int StartHost(const PathText& workDir, std::int16_t gameNumber);

// The last step of a run that got through the games: the door writes
// KTDPGFS.DAT anew for the next one.
Outcome DeleteGameConfig(const PathText& workDir);
