/*
 * Builds the outcomes that end a run and the texts that report them. Message and RuntimeError
 * start an outcome; WithDetail and AtLine return a changed copy and leave the original as it was.
 * The exit code holds only the DOS number, so RuntimeError takes the reason for a cause from the
 * number it was given.
 */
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
  // A cause is mapped here: kNoProgress exits with 101, kHardLink with 5.
  outcome.exitCode_ = DosNumberOf(number);
  outcome.where_ = where;
  // No DOS number says why: the sysop needs the reason.
  if (number > cause::kFirst) return outcome.WithDetail(where, ReasonOf(number));
  return outcome;
}

Outcome Outcome::WithDetail(const PathText& path, const ReasonText& reason) const {
  Outcome outcome = *this;
  outcome.where_ = path;
  outcome.hasDetail_ = true;
  outcome.reason_ = reason;
  return outcome;
}

// The path stays empty until a later WithDetail. That call replaces the reason as well, so the
// line number survives only if Reason() is passed on to it.
Outcome Outcome::AtLine(long line) const {
  ReasonText reason("line ");
  reason.Append(NumberText(line));
  return WithDetail(PathText(), reason);
}

// The type has four characters beyond path and reason, just enough for the two blanks and ": ".
Outcome::DetailText Outcome::MakeDetailLine(const PathText& path, const ReasonText& reason) {
  DetailText line("  ");
  line.Append(path).Append(": ").Append(reason);
  return line;
}

int DosNumberOf(int error) {
  // Tested first, since kNoProgress also lies above kFirst and would otherwise give 5.
  if (error == cause::kNoProgress) return dos::kDiskWriteError;
  return error > cause::kFirst ? dos::kAccessDenied : error;
}

ReasonText ReasonOf(int error) {
  switch (error) {
    case dos::kFileNotFound:
      return "File not found";
    case dos::kPathNotFound:
      return "Path not found";
    case dos::kTooManyOpenFiles:
      return "Too many open files";
    case dos::kAccessDenied:
      return "Access denied";
    case dos::kNotEnoughMemory:
      return "Not enough memory";
    case dos::kInvalidFormat:
      return "Not a program";
    case dos::kSharingViolation:
      return "In use by another program";
    case dos::kDiskReadError:
      return "Disk read error";
    case dos::kDiskWriteError:
      return "Disk write error";
    case cause::kNotRegularFile:
      return "Not a regular file";
    case cause::kLineTooLong:
      return "Line longer than 16 MiB";
    case cause::kForeignLink:
      return "Symbolic link owned by another user";
    case cause::kWritableByOthers:
      return "Writable by another user";
    case cause::kReservedDeviceName:
      return "Reserved device name";
    case cause::kNoProgress:
      return "No progress for 30 seconds";
    case cause::kHardLink:
      return "Hard link";
    case cause::kOwnedByAnotherUser:
      return "Owned by another user";
    // Numbers without a text of their own are shown as they are: 106 gives "System error 106".
    default: {
      ReasonText reason("System error ");
      return reason.Append(NumberText(error));
    }
  }
}

ReportText RuntimeErrorReport(const Outcome& outcome) {
  ReportText report("Runtime error ");
  int number = outcome.ExitCode();
  // Zeros fill up to three digits: 5 becomes 005 and 42 becomes 042, while 101 and negative
  // numbers get none.
  if (number >= 0 && number < 100) report.Append('0');
  if (number >= 0 && number < 10) report.Append('0');
  report.Append(NumberText(number));
  report.Append(" at ");
  report.Append(outcome.Where());
  report.Append('.');
  return report;
}
