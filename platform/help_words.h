// The lines of both programs' --help that name the system's paths and
// where their manual is: Linux paths and `man` on POSIX, Windows paths and
// the documents shipped with the sources on Windows, which has no `man`.
#pragma once

namespace platform {

// dailyhost: what HOST.EXE gets, with an example game directory.
extern const char kHelpHostLine[];
// dailyhost: the last line, where to read on.
extern const char kHelpLauncherManualLine[];
// rankvold: how the game directory's path ends, and where to read on.
extern const char kHelpGameDirectoryLine[];
extern const char kHelpBoardManualLine[];

}  // namespace platform
