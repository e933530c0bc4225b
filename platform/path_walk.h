// Where the walk of a relative path begins. The walk itself, one component
// at a time with the owner rule for links, is internal to the file layer
// (path_walk_posix.h; on Windows the system walks, path_walk_win32.h), and
// every open of replacement_file.h, append_file.h and directory_copy.h
// goes through it.
#pragma once

#include "common/text.h"

namespace platform {

// The current directory as the system names it, with no separator at its
// end except for the root. Fails when the name does not fit in a PathText.
int CurrentDirectory(PathText& directory);

}  // namespace platform
