#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "common/run_error.h"
#include "platform/console.h"
#include "platform/posix_io.h"
#include "platform/terminal_codes.h"

namespace platform {

namespace {

bool ConsoleIsTerminal() {
  static const bool terminal = isatty(STDERR_FILENO) == 1;
  return terminal;
}

void WriteControl(const Text<32>& sequence) {
  if (ConsoleIsTerminal()) WriteAll(STDERR_FILENO, sequence.Data(), sequence.Length());
}

}  // namespace

const char kConsoleLineEnd[] = "\n";

void SetUpConsole() {
  // As daemons do: a closed 0, 1 or 2 would be taken by the next file
  // opened, here or in a started program, and console lines or a program's
  // output would land in that file. Without O_CLOEXEC, since the started
  // programs are to find them in place.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int opened = open("/dev/null", O_RDWR | O_NOCTTY);
    // No /dev/null (a bare chroot): the root directory, read-only, holds
    // the number as well, and no write reaches it.
    if (opened < 0) opened = open("/", O_RDONLY | O_DIRECTORY);
    if (opened > fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  signal(SIGPIPE, SIG_IGN);
}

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
