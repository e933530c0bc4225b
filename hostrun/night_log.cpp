/*
 * Formats local times and appends stamped lines to the log. Open comes first; with no file open,
 * or after one failed write, Write returns without doing anything.
 */
#include "hostrun/night_log.h"

#include "gamelogs/journal_reader.h"
#include "platform/console.h"

namespace {

void AppendTwoDigits(Text<32>& text, int value) {
  // Pads to two digits, so 7 gives "07"; a value must not be negative.
  text.Append(static_cast<char>('0' + value / 10 % 10)).Append(static_cast<char>('0' + value % 10));
}

}  // namespace

Text<32> IsoTime(const platform::LocalTime& time) {
  Text<32> text(DateText(time));
  text.Append('T');
  AppendTwoDigits(text, time.hour);
  text.Append(':');
  AppendTwoDigits(text, time.minute);
  text.Append(':');
  AppendTwoDigits(text, time.second);
  int offset = time.utcOffsetMinutes;
  text.Append(offset < 0 ? '-' : '+');
  // The sign is already written, so both parts need the magnitude: -210 minutes becomes "-03:30".
  if (offset < 0) offset = -offset;
  AppendTwoDigits(text, offset / 60);
  text.Append(':');
  AppendTwoDigits(text, offset % 60);
  return text;
}

Outcome NightLog::Open(const PathText& file) {
  if (file.Empty()) return Outcome::Ok();
  path_ = file;
  int error = file_.Open(file.CStr());
  if (error != 0) return Outcome::Message(1, kLogUnopenable).OpenFailed(file, error, file);
  return Outcome::Ok();
}

void NightLog::Write(const LogText& text) {
  if (!file_.IsOpen() || failed_) return;
  // The extra 40 characters hold the 25-character time, the space and the line end.
  Text<LogText::kCapacity + 40> line(IsoTime(platform::LocalNow()));
  line.Append(' ').Append(text).Append(platform::kConsoleLineEnd);
  int error = file_.Write(line.Data(), line.Length());
  if (error != 0) {
    failed_ = true;
    platform::WriteConsoleLine(kLogUnwritable);
    platform::WriteConsoleLine(Outcome::MakeDetailLine(path_, ReasonOf(error)));
  }
}
