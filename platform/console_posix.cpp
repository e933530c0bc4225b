#include <signal.h>
#include <unistd.h>

#include "common/run_error.h"
#include "platform/console.h"
#include "platform/posix_io.h"
#include "platform/terminal_codes.h"

namespace platform {

namespace {

bool ConsoleTakesCodes() {
  static const bool codes = isatty(STDERR_FILENO) == 1 && !PlainConsoleWanted();
  return codes;
}

void WriteControl(const Text<32>& sequence) {
  if (ConsoleTakesCodes()) WriteAll(STDERR_FILENO, sequence.Data(), sequence.Length());
}

}  // namespace

const char kConsoleLineEnd[] = "\n";

void SetUpConsole() { signal(SIGPIPE, SIG_IGN); }

void ClearConsole() { WriteControl(terminal::Clear()); }

void PlaceCursor(int column, int row) { WriteControl(terminal::PlaceCursor(column, row)); }

void SetConsoleColours(int foreground, int background) {
  WriteControl(terminal::SetColours(foreground, background));
}

void RestoreConsoleColours() { WriteControl(terminal::RestoreColours()); }

void WriteConsoleLine(const char* text, std::size_t length) {
  ConsoleLineText line(text, length < kLongestConsoleLine ? length : kLongestConsoleLine);
  line.Append(kConsoleLineEnd);
  // The console is best effort: a closed standard error must not end a run.
  WriteAll(STDERR_FILENO, line.Data(), line.Length());
}

int WriteStandardOutput(const char* data, std::size_t length) {
  return WriteAll(STDOUT_FILENO, data, length);
}

}  // namespace platform
