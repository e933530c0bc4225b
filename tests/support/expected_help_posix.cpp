#include "tests/support/expected_help.h"

const char kExpectedHostHelpLine[] =
    "  HOST.EXE      with the game directory, such as /srv/bbs/hktd/GAME1\n";
const char kExpectedLauncherManualHelpLine[] =
    "Messages go to standard error. The manual: man dailyhost, man 5 rankvold.\n";
const char kExpectedGameDirectoryHelpLine[] =
    "  On Linux the path ends in a slash: /GDir=/srv/bbs/vga/game1/\n";
const char kExpectedBoardManualHelpLine[] =
    "  The manual: man rankvold; the files it reads: man 5 rankvold.\n";
