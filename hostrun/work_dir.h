// The door directory that the launcher runs in, and the names of the
// launcher's files there that no reader of the door needs (the others are
// in gamelogs/door_files.h).
#pragma once

#include "common/run_error.h"
#include "common/text.h"
#include "platform/lock.h"

// Where --backup keeps the copies: BACKUP/GAME1/turn-0041.
constexpr const char* kBackupDirName = "BACKUP";
// The file whose lock keeps a second run out (it stays in the directory),
// its name as spelt.
constexpr const char* kLockFileName = ".dailyhost-lock";

constexpr const char* kRunInProgress = "Another dailyhost run is in progress.";
constexpr const char* kCannotLock = "Could not lock the door directory.";

// Room left behind workDir for a separator and the longest name put after
// it (".dailyhost-journal"; "GAME" and a 16-bit number is shorter), so that
// no path formed from it is ever cut.
constexpr std::size_t kWorkDirMax = PathText::kCapacity - 32;

// The current directory, which is the door directory.
Outcome ReadWorkDir(PathText& workDir);

// Takes the lock that keeps a second launcher out of workDir while this one
// runs; `lock` holds it until it ends. A run that cannot take it stops.
Outcome LockWorkDir(const PathText& workDir, platform::DirectoryLock& lock);
