// Starting an outside program and waiting for it. No shell ever sees the
// program's command tail.
#pragma once

#include <cstddef>

namespace platform {

// How the text after the program's path reaches the program.
enum class Tail {
  // As one argument, whatever characters it holds (a directory's path).
  kOneArgument,
  // As a command tail that the program takes apart itself, as on DOS. A
  // POSIX program gets its words, split at blanks and tabs, as separate
  // arguments; a Windows program gets it unchanged on its command line.
  kCommandTail,
};

// Starts the program at `path` with `tail`, with this program's environment
// and current directory and the system's defaults for signals or error
// modes, and returns when it has ended. Gives 0 once the program has run,
// however it ended; otherwise the DOS error number of the failed start: 2
// when there is no such program, 5 when it may not be run (a directory
// included), 8 when memory is short, 11 when the file is no program, and
// for anything else the system's own code (Windows) or 1 (POSIX).
//
// On POSIX, run by root (effective user 0), it starts nothing that another
// user could have changed, and gives cause::kWritableByOthers instead: the
// program, a link on the way to it, its directory or a directory above
// that, not root's or writable by group or others (a sticky directory
// above the program's own, as /tmp, excepted).
int RunProgram(const char* path, const char* tail, std::size_t tailLength, Tail form);

}  // namespace platform
