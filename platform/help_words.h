// The lines of both programs' --help that differ by system: Linux paths,
// signals, the computer player's words and `man` on POSIX; Windows paths,
// console events, the computer player's one command tail and the
// documents shipped with the sources on Windows, which has no `man`.
#pragma once

namespace platform {

// Room for one help line and its terminating zero.
constexpr int kHelpLineSize = 80;

// dailyhost: what KTDPGFS.DAT holds for the computer player.
extern const char kHelpComputerPlayerListLine[kHelpLineSize];
// dailyhost: what CPLAYER.EXE gets, two lines.
extern const char kHelpComputerPlayerLines[2][kHelpLineSize];
// dailyhost: what HOST.EXE gets, with an example game directory.
extern const char kHelpHostLine[kHelpLineSize];
// dailyhost: the end of exit code 75's entry, how a program may end.
extern const char kHelpProgramEndedLine[kHelpLineSize];
// dailyhost: what stops a run and what it ends with, two lines.
extern const char kHelpStopLines[2][kHelpLineSize];
// dailyhost: the last line, where to read on.
extern const char kHelpLauncherManualLine[kHelpLineSize];
// rankvold: how the game directory's path ends, and where to read on.
extern const char kHelpGameDirectoryLine[kHelpLineSize];
extern const char kHelpBoardManualLine[kHelpLineSize];

}  // namespace platform
