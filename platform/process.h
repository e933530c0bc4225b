// Starting an outside program and waiting for it. No shell ever sees the
// program's arguments: each one reaches the program as it is given.
#pragma once

namespace platform {

// The most arguments RunProgram passes, not counting the program itself.
constexpr int kMaxProgramArguments = 64;

// Starts the program at `path` with the `count` arguments in `arguments`,
// with this program's environment and current directory and the system's
// default signal handling, and returns when it has ended. Gives 0 once the
// program has run, however it ended; otherwise the DOS error number of the
// failed start: 2 when there is no such program, 5 when it may not be run,
// 8 when memory is short, 11 when the file is no program, 1 for anything
// else, more than kMaxProgramArguments arguments included.
int RunProgram(const char* path, const char* const* arguments, int count);

}  // namespace platform
