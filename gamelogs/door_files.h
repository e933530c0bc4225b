// The door directory's files by their fixed names: the door's own, and the
// two of the launcher's that tell a reader of the door what the nights did.
#pragma once

#include <cstdint>

#include "common/text.h"

constexpr const char* kDoorConfigName = "KTDDOOR.CFG";
constexpr const char* kGameConfigName = "KTDPGFS.DAT";
constexpr const char* kGameNameListName = "GAMENAME.CFG";
constexpr const char* kComputerPlayerName = "CPLAYER.EXE";
constexpr const char* kHostName = "HOST.EXE";
constexpr const char* kGameDirPrefix = "GAME";
// As spelt: the journal of the games hosted, and the game config taken for
// a run.
constexpr const char* kJournalName = ".dailyhost-journal";
constexpr const char* kTakenGameConfigName = ".dailyhost-pending";

using GameName = Text<16>;

// "GAME12": the directory of game 12 in the door.
GameName GameDirName(std::int16_t gameNumber);

// workDir, the separator and `name`, as spelt, or else as the one entry of
// workDir that matches it ignoring letter case: files copied from DOS keep
// their names in any case. The name as formed when neither exists.
PathText InWorkDir(const PathText& workDir, const char* name);
// workDir, the separator and one of the launcher's own names, exactly.
PathText LauncherFile(const PathText& workDir, const char* name);
