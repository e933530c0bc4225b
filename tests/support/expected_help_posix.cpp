/*
 * Supplies the POSIX wording of the help lines that vary by system, which the help tests join into
 * the full expected screens. The header must stay included: its extern declarations give these
 * const arrays external linkage, without which the tests could not link to them.
 */
#include "tests/support/expected_help.h"

const char kExpectedComputerPlayerListHelpLine[] =
    "  KTDPGFS.DAT   line n: the computer player's arguments for game n\n";
const char kExpectedComputerPlayerHelpLines[] =
    "  CPLAYER.EXE   with the words of the game's KTDPGFS.DAT line; not when\n"
    "                the line ends in /\n";
const char kExpectedHostHelpLine[] =
    "  HOST.EXE      with the game directory, such as /srv/bbs/hktd/GAME1\n";
// Continues a sentence that the shared text leaves open after "(Dos".
const char kExpectedProgramEndedHelpLine[] =
    "        Error #N), ended with another code, or by a signal or time limit\n";
const char kExpectedStopHelpLines[] =
    "Stopped by SIGTERM, SIGINT or SIGHUP, it passes the signal to the running\n"
    "program, waits for it, and ends by that signal; the list stays.\n";
const char kExpectedLauncherManualHelpLine[] =
    "Messages go to standard error. The manual: man dailyhost, man 5 rankvold.\n";
const char kExpectedGameDirectoryHelpLine[] =
    "  On Linux the path ends in a slash: /GDir=/srv/bbs/vga/game1/\n";
const char kExpectedBoardManualHelpLine[] =
    "  The manual: man rankvold; the files it reads: man 5 rankvold.\n";
