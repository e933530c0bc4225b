#include "platform/help_words.h"

namespace platform {

const char kHelpHostLine[] =
    "  HOST.EXE      with the game directory, such as C:\\BBS\\HKTD\\GAME1";
const char kHelpLauncherManualLine[] =
    "Messages go to standard error. See README.md (Quick start), docs\\windows.md.";
const char kHelpGameDirectoryLine[] =
    "  On Windows the path ends in a backslash: /GDir=C:\\BBS\\VGA\\GAME1\\";
const char kHelpBoardManualLine[] =
    "  Read on: README.md (Quick start), docs\\reference.md, docs\\windows.md.";

}  // namespace platform
