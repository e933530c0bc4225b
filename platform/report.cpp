#include "common/run_error.h"
#include "platform/console.h"

namespace platform {

int EndRun(const Outcome& outcome) {
  if (outcome.kind() == Outcome::Kind::kMessage) {
    for (int i = 0; i < outcome.LineCount(); ++i) WriteConsoleLine(outcome.Line(i));
  } else if (outcome.kind() == Outcome::Kind::kRuntimeError) {
    LineText report = RuntimeErrorReport(outcome);
    report.Append('\n');
    WriteStandardOutput(report.Data(), report.Length());
  }
  return outcome.ExitCode();
}

}  // namespace platform
