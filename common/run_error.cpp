#include "common/run_error.h"

#include "common/number.h"

Outcome Outcome::Message(int exitCode, const char* line1, const char* line2) {
  Outcome outcome;
  outcome.kind_ = Kind::kMessage;
  outcome.exitCode_ = exitCode;
  outcome.lines_[outcome.lineCount_++] = line1;
  if (line2 != nullptr) outcome.lines_[outcome.lineCount_++] = line2;
  return outcome;
}

Outcome Outcome::RuntimeError(int number, const PathText& where) {
  Outcome outcome;
  outcome.kind_ = Kind::kRuntimeError;
  outcome.exitCode_ = number;
  outcome.where_ = where;
  return outcome;
}

ReportText RuntimeErrorReport(const Outcome& outcome) {
  ReportText report("Runtime error ");
  int number = outcome.ExitCode();
  if (number >= 0 && number < 100) report.Append('0');
  if (number >= 0 && number < 10) report.Append('0');
  report.Append(NumberText(number));
  report.Append(" at ");
  report.Append(outcome.Where());
  report.Append('.');
  return report;
}
