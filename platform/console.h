// The console is standard error. Clearing, cursor placement and colours are
// sent only when it is a terminal that wants them (not with NO_COLOR set to
// a value, nor TERM=dumb); otherwise only the lines' text is.
// Lines end as the system's text lines do: LF on POSIX, CR LF on Windows.
// console.cpp holds what is the same on every system.
#pragma once

#include <cstddef>

#include "common/run_error.h"
#include "common/text.h"

namespace platform {

// What ends a console line and the run-time error report.
extern const char kConsoleLineEnd[];

// A console line holds a whole path and a reason: a detail line.
constexpr std::size_t kLongestConsoleLine = PathText::kCapacity + 64;
using ConsoleLineText = Text<kLongestConsoleLine + 2>;

// Whether a terminal is to get the lines alone, from the values of NO_COLOR
// and TERM (null when unset): NO_COLOR with any value (no-color.org), or a
// dumb terminal, which has no codes.
bool PlainConsoleWanted(const char* noColor, const char* term);
// The same, read from the environment once.
bool PlainConsoleWanted();

// First thing in main: makes sure the standard input, output and error are
// open (the null device for any that is closed), so that no file opened
// later takes their place; and a console or standard output whose reader
// has gone must end the run with a write error, not a signal.
void SetUpConsole();
void ClearConsole();
// Column and row count from 1.
void PlaceCursor(int column, int row);
// Indexes into the 16-colour text palette (0 black, 1 blue, 2 green, ...).
void SetConsoleColours(int foreground, int background);
void RestoreConsoleColours();
void WriteConsoleLine(const char* text, std::size_t length);

template <std::size_t N>
void WriteConsoleLine(const Text<N>& line) {
  WriteConsoleLine(line.Data(), line.Length());
}
inline void WriteConsoleLine(const char* text) { WriteConsoleLine(Text<255>(text)); }

// Writes all bytes to standard output; returns 0 or a DOS error number.
int WriteStandardOutput(const char* data, std::size_t length);

// Writes a line of what the user asked to read, the help or the version, to
// standard output, where a pager or a pipe can take it; the run's own
// messages stay on the console. Returns 0 or a DOS error number.
int WriteOutputLine(const char* text, std::size_t length);
template <std::size_t N>
int WriteOutputLine(const Text<N>& line) {
  return WriteOutputLine(line.Data(), line.Length());
}
inline int WriteOutputLine(const char* text) { return WriteOutputLine(Text<255>(text)); }
// The lines in order, up to the first that fails.
int WriteOutputLines(const char* const* lines, std::size_t count);

// Writes a failed outcome's console lines, or its run-time error report to
// standard output, and gives the exit code. `detailEnd` goes at the end of
// its detail line.
int EndRun(const Outcome& outcome, const char* detailEnd = "");

}  // namespace platform
