#include "tests/support/expected_help.h"

// Windows's own: the computer player's one command tail, console events in
// place of signals, and, with no `man`, the documents that come with the
// programs, starting with the quick start that runs on Windows.
const char kExpectedComputerPlayerListHelpLine[] =
    "  KTDPGFS.DAT   line n: the computer player's command tail for game n\n";
const char kExpectedComputerPlayerHelpLines[] =
    "  CPLAYER.EXE   with the game's KTDPGFS.DAT line as its one command tail;\n"
    "                not when the line ends in /\n";
const char kExpectedHostHelpLine[] =
    "  HOST.EXE      with the game directory, such as C:\\BBS\\HKTD\\GAME1\n";
const char kExpectedProgramEndedHelpLine[] =
    "        Error #N), ended with another code, or at its time limit\n";
const char kExpectedStopHelpLines[] =
    "Stopped by Ctrl+C, Ctrl+Break or the console's close, it waits for the\n"
    "running program and ends with -1073741510 (0xC000013A); the list stays.\n";
const char kExpectedLauncherManualHelpLine[] =
    "Messages go to standard error. See docs\\windows.md (Quick start).\n";
const char kExpectedGameDirectoryHelpLine[] =
    "  On Windows the path ends in a backslash: /GDir=C:\\BBS\\VGA\\GAME1\\\n";
const char kExpectedBoardManualHelpLine[] =
    "  Read on: docs\\windows.md (Quick start), docs\\reference.md, README.md.\n";
