// The launcher's own options. It needs none: a night's run takes no
// argument. These let a sysop preview a night, keep a log of it and guard
// the games; anything else is refused before anything is read.
#pragma once

#include <cstdint>

#include "common/text.h"

struct LauncherOptions {
  bool dryRun = false;
  int day = -1;                       // --day: 0 = Sunday to 6 = Saturday; -1: today
  std::int64_t timeLimitSeconds = 0;  // --time-limit; 0: none
  int backups = 0;                    // --backup: copies kept per game; 0: none
  bool quiet = false;                 // --quiet: only what went wrong on the console
  PathText logFile;                   // --log; empty: no log. Last: only its
                                      // characters are touched.
};

// The exit code of a command line that is refused (sysexits' EX_USAGE,
// which no DOS error number uses).
constexpr int kUsageExitCode = 64;

constexpr const char* kLauncherUsage =
    "Usage: dailyhost [--dry-run [--day=DAY]] [--log=FILE] [--time-limit=TIME] "
    "[--backup=N] [--quiet]";

// Reads the arguments (program name, --help and --version excluded: they
// are answered first). Gives true with `options` filled, or false with
// `problem` saying which argument was refused and why.
bool ParseLauncherOptions(int argumentCount, const char* const* arguments, LauncherOptions& options,
                          LineText& problem);

// A weekday as a sysop writes it: its English name or first three letters,
// in any case; -1 for anything else.
int ParseWeekday(const char* text);
// A number followed by s, m or h, in seconds; -1 when malformed or zero.
std::int64_t ParseDuration(const char* text);

// "Sunday" to "Saturday".
const char* WeekdayName(int day);
