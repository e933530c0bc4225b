#include "platform/help_words.h"

namespace platform {

// The computer player gets its line as it stands, as DOS gave it; a stop
// comes from the console, and ends the run with the status of a program
// ended by Ctrl+C, 0xC000013A, as a batch file's %errorlevel% shows it.
const char kHelpComputerPlayerListLine[kHelpLineSize] =
    "  KTDPGFS.DAT   line n: the computer player's command tail for game n";
const char kHelpComputerPlayerLines[2][kHelpLineSize] = {
    "  CPLAYER.EXE   with the game's KTDPGFS.DAT line as its one command tail;",
    "                not when the line ends in /"};
const char kHelpHostLine[kHelpLineSize] =
    "  HOST.EXE      with the game directory, such as C:\\BBS\\HKTD\\GAME1";
const char kHelpProgramEndedLine[kHelpLineSize] =
    "        Error #N), ended with another code, or at its time limit";
const char kHelpStopLines[2][kHelpLineSize] = {
    "Stopped by Ctrl+C, Ctrl+Break or the console's close, it waits for the",
    "running program and ends with -1073741510 (0xC000013A); the list stays."};
const char kHelpLauncherManualLine[kHelpLineSize] =
    "Messages go to standard error. See docs\\windows.md (Quick start).";
const char kHelpGameDirectoryLine[kHelpLineSize] =
    "  On Windows the path ends in a backslash: /GDir=C:\\BBS\\VGA\\GAME1\\";
const char kHelpBoardManualLine[kHelpLineSize] =
    "  Read on: docs\\windows.md (Quick start), docs\\reference.md, README.md.";

}  // namespace platform
