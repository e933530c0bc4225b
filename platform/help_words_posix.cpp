#include "platform/help_words.h"

namespace platform {

const char kHelpHostLine[] = "  HOST.EXE      with the game directory, such as /srv/bbs/hktd/GAME1";
const char kHelpLauncherManualLine[] =
    "Messages go to standard error. The manual: man dailyhost, man 5 rankvold.";
const char kHelpGameDirectoryLine[] =
    "  On Linux the path ends in a slash: /GDir=/srv/bbs/vga/game1/";
const char kHelpBoardManualLine[] =
    "  The manual: man rankvold; the files it reads: man 5 rankvold.";

}  // namespace platform
