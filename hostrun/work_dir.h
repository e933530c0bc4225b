// The door directory that the launcher runs in, and the fixed names of the
// door's files and programs in it.
#pragma once

#include "common/run_error.h"
#include "common/text.h"
#include "platform/lock.h"

constexpr const char* kDoorConfigName = "KTDDOOR.CFG";
constexpr const char* kGameConfigName = "KTDPGFS.DAT";
constexpr const char* kGameNameListName = "GAMENAME.CFG";
constexpr const char* kComputerPlayerName = "CPLAYER.EXE";
constexpr const char* kHostName = "HOST.EXE";
constexpr const char* kGameDirPrefix = "GAME";
// The file whose lock keeps a second run out; it stays in the directory.
constexpr const char* kLockFileName = ".dailyhost-lock";

constexpr const char* kRunInProgress = "Another dailyhost run is in progress.";
constexpr const char* kCannotLock = "Could not lock the door directory.";

// Room left behind workDir for a separator and the longest name put after
// it (".dailyhost-lock"; "GAME" and a 16-bit number is shorter), so that no
// path formed from it is ever cut.
constexpr std::size_t kWorkDirMax = PathText::kCapacity - 16;

// The current directory, which is the door directory.
Outcome ReadWorkDir(PathText& workDir);

// Takes the lock that keeps a second launcher out of workDir while this one
// runs; `lock` holds it until it ends. A run that cannot take it stops.
Outcome LockWorkDir(const PathText& workDir, platform::DirectoryLock& lock);

// workDir, the separator and `name`, as spelt, or else as the one entry of
// workDir that matches it ignoring letter case: files copied from DOS keep
// their names in any case. The name as formed when neither exists.
PathText InWorkDir(const PathText& workDir, const char* name);
