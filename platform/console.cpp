/*
 * Reports a run's outcome and gives its exit code; an outcome of neither kind tested here writes
 * nothing. Each output line is joined to its line end first and goes out in one call.
 */
#include "platform/console.h"

#include <cstdlib>
#include <cstring>

#include "common/run_error.h"

namespace platform {

// An empty NO_COLOR counts as unset, and TERM counts only when it is exactly "dumb".
bool PlainConsoleWanted(const char* noColor, const char* term) {
  return (noColor != nullptr && *noColor != '\0') ||
         (term != nullptr && std::strcmp(term, "dumb") == 0);
}

bool PlainConsoleWanted() {
  // The environment is read at the first call alone; later changes to it have no effect.
  static const bool plain = PlainConsoleWanted(std::getenv("NO_COLOR"), std::getenv("TERM"));
  return plain;
}

int EndRun(const Outcome& outcome, const char* detailEnd) {
  if (outcome.kind() == Outcome::Kind::kMessage) {
    for (int i = 0; i < outcome.LineCount(); ++i) WriteConsoleLine(outcome.Line(i));
    if (outcome.HasDetail()) {
      ConsoleLineText detail(outcome.DetailLine());
      WriteConsoleLine(detail.Append(detailEnd));
    }
  } else if (outcome.kind() == Outcome::Kind::kRuntimeError) {
    // Room for the line end even after a report of full length.
    Text<ReportText::kCapacity + 2> report(RuntimeErrorReport(outcome));
    report.Append(kConsoleLineEnd);
    WriteStandardOutput(report.Data(), report.Length());
    if (outcome.HasDetail()) WriteConsoleLine(outcome.DetailLine());
  }
  return outcome.ExitCode();
}

int WriteOutputLine(const char* text, std::size_t length) {
  // Two of the 257 characters stay free for the line end: a text of 300 is cut to 255.
  Text<257> line(text, length < 255 ? length : 255);
  line.Append(kConsoleLineEnd);
  return WriteStandardOutput(line.Data(), line.Length());
}

int WriteOutputLines(const char* const* lines, std::size_t count) {
  int error = 0;
  // The first failed write ends the loop and its error is returned; a count of 0 gives 0.
  for (std::size_t i = 0; i < count && error == 0; ++i) error = WriteOutputLine(lines[i]);
  return error;
}

}  // namespace platform
