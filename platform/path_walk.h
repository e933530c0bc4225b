// Where the walk of a relative path begins. The walk itself, one component
// at a time with the owner rule for links, is internal to the file layer
// (path_walk_posix.h; on Windows the system walks, path_walk_win32.h):
// ReplacementFile, AppendFile and the folder that copies go into are
// looked up by it.
#pragma once

#include "common/text.h"

namespace platform {

// The current directory as the system names it, with no separator at its
// end except for the root. Fails when the name does not fit in a PathText.
int CurrentDirectory(PathText& directory);

}  // namespace platform
