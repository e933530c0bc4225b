/*
 * Holds the help lines as constant text for POSIX systems. The header's extern declarations give
 * these constants external linkage, which a const at namespace scope lacks by default, and its
 * fixed size makes a line of more than 79 characters fail to compile.
 */
#include "platform/help_words.h"

namespace platform {

const char kHelpComputerPlayerListLine[kHelpLineSize] =
    "  KTDPGFS.DAT   line n: the computer player's arguments for game n";
const char kHelpComputerPlayerLines[2][kHelpLineSize] = {
    "  CPLAYER.EXE   with the words of the game's KTDPGFS.DAT line; not when",
    "                the line ends in /"};
const char kHelpHostLine[kHelpLineSize] =
    "  HOST.EXE      with the game directory, such as /srv/bbs/hktd/GAME1";
const char kHelpProgramEndedLine[kHelpLineSize] =
    "        Error #N), ended with another code, or by a signal or time limit";
// One sentence runs across both elements, so they are to be shown together and in this order.
const char kHelpStopLines[2][kHelpLineSize] = {
    "Stopped by SIGTERM, SIGINT or SIGHUP, it passes the signal to the running",
    "program, waits for it, and ends by that signal; the list stays."};
const char kHelpLauncherManualLine[kHelpLineSize] =
    "Messages go to standard error. The manual: man dailyhost, man 5 rankvold.";
const char kHelpGameDirectoryLine[kHelpLineSize] =
    "  On Linux the path ends in a slash: /GDir=/srv/bbs/vga/game1/";
const char kHelpBoardManualLine[kHelpLineSize] =
    "  The manual: man rankvold; the files it reads: man 5 rankvold.";

}  // namespace platform
