// The night's log (--log=FILE): a line an event, each beginning with the
// local time in ISO 8601, added at the end of the file with one write, so
// that two runs never mix their lines and nothing earlier is lost.
#pragma once

#include "common/run_error.h"
#include "common/text.h"
#include "platform/append_file.h"
#include "platform/clock.h"

constexpr const char* kLogUnopenable = "Could not open the log file.";
constexpr const char* kLogUnwritable = "Could not write to the log file.";

// "2026-12-22T03:00:04+01:00"
Text<32> IsoTime(const platform::LocalTime& time);

// A log line's text, after its time.
using LogText = Text<PathText::kCapacity + 512>;

class NightLog {
 public:
  // Without a file, nothing is logged.
  Outcome Open(const PathText& file);
  // Writes the line; a failed write is said once on the console, and the
  // run goes on.
  void Write(const LogText& text);

 private:
  platform::AppendFile file_;
  bool failed_ = false;
  PathText path_;  // last: only its characters are touched
};
