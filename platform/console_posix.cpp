#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "common/number.h"
#include "common/run_error.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/posix_io.h"

namespace platform {

namespace {

bool ConsoleIsTerminal() {
  static const bool terminal = isatty(STDERR_FILENO) == 1;
  return terminal;
}

void WriteControl(const Text<32>& sequence) {
  if (ConsoleIsTerminal()) WriteAll(STDERR_FILENO, sequence.Data(), sequence.Length());
}

// The text palette counts blue, green, cyan, red; ANSI counts red, green,
// yellow, blue.
int AnsiColour(int paletteIndex) {
  static const int kAnsiOfPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPalette[paletteIndex & 7];
}

}  // namespace

void SetUpConsole() { signal(SIGPIPE, SIG_IGN); }

void ClearConsole() { WriteControl("\x1b[2J\x1b[H"); }

void PlaceCursor(int column, int row) {
  Text<32> sequence("\x1b[");
  sequence.Append(NumberText(row)).Append(';').Append(NumberText(column)).Append('H');
  WriteControl(sequence);
}

void SetConsoleColours(int foreground, int background) {
  Text<32> sequence("\x1b[");
  sequence.Append(foreground >= 8 ? "1;" : "22;");
  sequence.Append(NumberText(30 + AnsiColour(foreground))).Append(';');
  sequence.Append(NumberText(40 + AnsiColour(background))).Append('m');
  WriteControl(sequence);
}

void RestoreConsoleColours() { WriteControl("\x1b[0m"); }

void WriteConsoleLine(const char* text, std::size_t length) {
  Text<256> line(text, length < 255 ? length : 255);
  line.Append('\n');
  // The console is best effort: a closed standard error must not end a run.
  WriteAll(STDERR_FILENO, line.Data(), line.Length());
}

int WriteStandardOutput(const char* data, std::size_t length) {
  return WriteAll(STDOUT_FILENO, data, length);
}

}  // namespace platform
