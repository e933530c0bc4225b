#include "hostrun/program_start.h"

#include "common/number.h"
#include "platform/console.h"
#include "platform/files.h"

namespace {

// "12.3 s"
Text<32> Seconds(std::int64_t milliseconds) {
  Text<32> text(NumberText(milliseconds / 1000));
  text.Append('.').Append(static_cast<char>('0' + milliseconds / 100 % 10)).Append(" s");
  return text;
}

// "Dos Error #N", then the program's path and the reason. The system's
// code is shown as it is; a cause counts as DOS's 5.
void ReportStartFailure(int code, const PathText& program) {
  LineText line(kStartFailed);
  line.Append(NumberText(DosNumberOf(code)));
  platform::WriteConsoleLine(line);
  platform::WriteConsoleLine(Outcome::MakeDetailLine(program, ReasonOf(code)));
}

// The program's name in the door, as the log and the console call it.
const char* BaseName(const PathText& program) {
  const char* name = program.CStr();
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == platform::kPathSeparator) name = c + 1;
  }
  return name;
}

// The log's line for a program about to start. Apart, as the one for its
// end, so that neither lies in a frame held while the program runs.
[[gnu::noinline]] void LogStarting(Night& night, const GameName& game, const PathText& program,
                                   const char* tail, std::size_t tailLength, platform::Tail form) {
  LogText started(game);
  started.Append(": starting \"").Append(program).Append('"');
  started.Append(platform::DescribeArguments(tail, tailLength, form));
  night.log->Write(started);
}

// How the program ended or could not start, on the log and, for a
// failure, on the console; false for a failure, which counts against the
// night.
[[gnu::noinline]] bool ReportEnd(Night& night, const GameName& game, const PathText& program,
                                 int code, const platform::ProgramEnd& end) {
  LogText ended(game);
  ended.Append(": ").Append(BaseName(program));
  if (code != 0) {
    ReportStartFailure(code, program);
    ended.Append(" could not be started: Dos Error #").Append(NumberText(DosNumberOf(code)));
    ended.Append(", ").Append(ReasonOf(code));
    night.log->Write(ended);
    ++night.programsFailed;
    return false;
  }
  bool failed = end.timedOut || end.signalled || end.code != 0;
  LineText how;
  if (end.timedOut) {
    how.Append(" ran past its time limit of ")
        .Append(Seconds(night.options.timeLimitSeconds * 1000));
    how.Append(" and was ended");
  } else if (end.signalled) {
    how.Append(" was ended by signal ").Append(NumberText(end.code));
  } else {
    how.Append(" ended with exit code ").Append(NumberText(end.code));
  }
  ended.Append(how).Append(" after ").Append(Seconds(end.milliseconds));
  night.log->Write(ended);
  // Only a failure is worth a console line; the log has every end.
  if (failed) {
    LineText said(game);
    said.Append(": ").Append(BaseName(program)).Append(how).Append('.');
    platform::WriteConsoleLine(said);
    ++night.programsFailed;
  }
  return !failed;
}

}  // namespace

bool StartProgram(Night& night, const GameName& game, const PathText& program, const char* tail,
                  std::size_t tailLength, platform::Tail form) {
  LogStarting(night, game, program, tail, tailLength, form);
  platform::ProgramEnd end;
  int code = platform::RunProgram(program.CStr(), tail, tailLength, form,
                                  night.options.timeLimitSeconds, end);
  return ReportEnd(night, game, program, code, end);
}
