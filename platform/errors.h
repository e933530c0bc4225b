// The one translation of the operating system's error codes into the DOS
// error numbers of common/run_error.h.
#pragma once

namespace platform {

// The DOS number for the system error `code`; `fallback` when the table has
// no entry for it (100 for a read, 101 for a write; for a start 1 on POSIX,
// the code itself on Windows, whose codes go on from DOS's).
int DosError(int code, int fallback);

}  // namespace platform
