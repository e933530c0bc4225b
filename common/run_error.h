// How a run ends when it cannot go on. Operations return an Outcome; only
// main turns a failed one into console lines or the run-time error report
// and an exit code.
#pragma once

#include "common/text.h"

// DOS error numbers, kept on every platform so that batch files and cron jobs
// see the same exit codes everywhere.
namespace dos {
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kNotEnoughMemory = 8;
constexpr int kInvalidFormat = 11;
constexpr int kSharingViolation = 32;  // held open by another program
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kInvalidNumericFormat = 106;
}  // namespace dos

// Why a file was refused where no DOS number says it: these travel like DOS
// numbers, and a detail line names them. Each counts as a DOS number where
// one is shown (DosNumberOf).
// They lie above every system's own error codes, which a failed start may
// pass on as they are.
namespace cause {
constexpr int kFirst = 0x40000000;
constexpr int kNotRegularFile = kFirst + 1;
constexpr int kLineTooLong = kFirst + 2;
constexpr int kForeignLink = kFirst + 3;
constexpr int kWritableByOthers = kFirst + 4;
constexpr int kReservedDeviceName = kFirst + 5;  // Windows: PRN, AUX, COMn, LPTn
constexpr int kNoProgress = kFirst + 6;          // a pipe or device stopped taking a write
constexpr int kHardLink = kFirst + 7;            // a file to be written in place has other names
constexpr int kOwnedByAnotherUser = kFirst + 8;
}  // namespace cause

// The DOS number of an error number or a cause: a write that made no
// progress counts as 101, a failed write; any other cause as 5, the file
// may not be used.
int DosNumberOf(int error);

// The reason a detail line gives for an error number or a cause, the same
// on every system: "File not found", ..., "System error N".
using ReasonText = Text<48>;
ReasonText ReasonOf(int error);

class Outcome {
 public:
  enum class Kind { kOk, kMessage, kRuntimeError };

  // Provided, so that an outcome is never zeroed whole first (value
  // initialisation would clear its 4 KB path on every return).
  Outcome() {}
  static Outcome Ok() { return Outcome(); }
  // Ends the run with up to two fixed console lines: literals, which the
  // outcome refers to rather than copies.
  static Outcome Message(int exitCode, const char* line1, const char* line2 = nullptr);
  // Ends the run with "Runtime error NNN at WHERE." on standard output; a
  // cause is reported as its DOS number, with its detail line.
  static Outcome RuntimeError(int number, const PathText& where);
  // A message with its detail line: two blanks, the path that was tried,
  // ": " and the reason.
  Outcome WithDetail(const PathText& path, const ReasonText& reason) const;
  Outcome WithDetail(const PathText& path, int error) const {
    return WithDetail(path, ReasonOf(error));
  }
  // How a file that could not be opened ends the run: this message with
  // the path and the reason; but when no descriptor is left (4), the
  // run-time error 004 at `name`, as nothing is wrong with the file itself.
  Outcome OpenFailed(const PathText& path, int error, const PathText& name) const {
    if (error == dos::kTooManyOpenFiles) return RuntimeError(error, name);
    return WithDetail(path, error);
  }
  // A message about line `line` of the file being read, whose path the
  // reader of the file puts in.
  Outcome AtLine(long line) const;
  // Ok for 0, otherwise the run-time error `error` at `where`.
  static Outcome FromError(int error, const PathText& where) {
    return error == 0 ? Ok() : RuntimeError(error, where);
  }

  bool IsOk() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  int ExitCode() const { return exitCode_; }
  int LineCount() const { return lineCount_; }
  const char* Line(int i) const { return lines_[i]; }
  // A run-time error's location, or the path of a message's detail.
  const PathText& Where() const { return where_; }
  bool HasDetail() const { return hasDetail_; }
  const ReasonText& Reason() const { return reason_; }
  // "  PATH: REASON"
  using DetailText = Text<PathText::kCapacity + ReasonText::kCapacity + 4>;
  DetailText DetailLine() const { return MakeDetailLine(where_, reason_); }
  static DetailText MakeDetailLine(const PathText& path, const ReasonText& reason);

 private:
  Kind kind_ = Kind::kOk;
  int exitCode_ = 0;
  int lineCount_ = 0;
  const char* lines_[2] = {nullptr, nullptr};
  bool hasDetail_ = false;
  ReasonText reason_;
  // Last: an outcome without a path touches only the memory before it.
  PathText where_;  // a file's whole path, never cut
};

// "Runtime error " + three-digit number + " at " + where + "."
using ReportText = Text<PathText::kCapacity + 32>;
ReportText RuntimeErrorReport(const Outcome& outcome);
