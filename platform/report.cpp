#include "common/run_error.h"
#include "platform/console.h"

namespace platform {

int EndRun(const Outcome& outcome) {
  if (outcome.kind() == Outcome::Kind::kMessage) {
    for (int i = 0; i < outcome.LineCount(); ++i) WriteConsoleLine(outcome.Line(i));
  } else if (outcome.kind() == Outcome::Kind::kRuntimeError) {
    // Room for the line end even after a report of full length.
    Text<LineText::kCapacity + 2> report(RuntimeErrorReport(outcome));
    report.Append(kConsoleLineEnd);
    WriteStandardOutput(report.Data(), report.Length());
  }
  return outcome.ExitCode();
}

}  // namespace platform
