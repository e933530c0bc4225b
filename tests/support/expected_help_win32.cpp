#include "tests/support/expected_help.h"

// No `man` on Windows: the documents that come with the programs.
const char kExpectedHostHelpLine[] =
    "  HOST.EXE      with the game directory, such as C:\\BBS\\HKTD\\GAME1\n";
const char kExpectedLauncherManualHelpLine[] =
    "Messages go to standard error. See README.md (Quick start), docs\\windows.md.\n";
const char kExpectedGameDirectoryHelpLine[] =
    "  On Windows the path ends in a backslash: /GDir=C:\\BBS\\VGA\\GAME1\\\n";
const char kExpectedBoardManualHelpLine[] =
    "  Read on: README.md (Quick start), docs\\reference.md, docs\\windows.md.\n";
