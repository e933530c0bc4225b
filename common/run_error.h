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
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kInvalidNumericFormat = 106;
}  // namespace dos

class Outcome {
 public:
  enum class Kind { kOk, kMessage, kRuntimeError };

  static Outcome Ok() { return Outcome(); }
  // Ends the run with up to two fixed console lines: literals, which the
  // outcome refers to rather than copies.
  static Outcome Message(int exitCode, const char* line1, const char* line2 = nullptr);
  // Ends the run with "Runtime error NNN at WHERE." on standard output.
  static Outcome RuntimeError(int number, const PathText& where);
  // Ok for 0, otherwise the run-time error `error` at `where`.
  static Outcome FromError(int error, const PathText& where) {
    return error == 0 ? Ok() : RuntimeError(error, where);
  }

  bool IsOk() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  int ExitCode() const { return exitCode_; }
  int LineCount() const { return lineCount_; }
  const char* Line(int i) const { return lines_[i]; }
  const PathText& Where() const { return where_; }

 private:
  Kind kind_ = Kind::kOk;
  int exitCode_ = 0;
  int lineCount_ = 0;
  const char* lines_[2] = {nullptr, nullptr};
  PathText where_;  // a file's whole path, never cut
};

// "Runtime error " + three-digit number + " at " + where + "."
using ReportText = Text<PathText::kCapacity + 32>;
ReportText RuntimeErrorReport(const Outcome& outcome);
