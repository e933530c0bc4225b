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

// "Dos Error #N", then the path the start was refused for and the reason.
// The system's code is shown as it is; a cause counts as DOS's 5.
void ReportStartFailure(int code, const PathText& path) {
  LineText line(kStartFailed);
  line.Append(NumberText(DosNumberOf(code)));
  platform::WriteConsoleLine(line);
  platform::WriteConsoleLine(Outcome::MakeDetailLine(path, ReasonOf(code)));
}

// The program's name in the door, as the log and the console call it.
const char* BaseName(const PathText& program) {
  const char* name = program.CStr();
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == platform::kPathSeparator) name = c + 1;
  }
  return name;
}

// A program's lines into the log, after the game and the program's name.
// A control character but the tab shows as "?": what a program writes
// cannot make a line of the log look like another, or play with the
// terminal it is read on.
class LoggedOutput final : public platform::ProgramOutput {
 public:
  LoggedOutput(NightLog& log, const GameName& game, const char* name)
      : log_(log), game_(game), name_(name) {}
  void Line(const char* text, std::size_t length) override {
    LogText line(game_);
    line.Append(": ").Append(name_).Append(": ");
    for (std::size_t i = 0; i < length; ++i) {
      auto c = static_cast<unsigned char>(text[i]);
      line.Append((c < 0x20 && c != '\t') || c == 0x7F ? '?' : text[i]);
    }
    log_.Write(line);
  }

 private:
  NightLog& log_;
  const GameName& game_;
  const char* name_;
};

// What the log, and the console when any had to be killed, say of the
// processes a program left running.
void ReportLeftBehind(Night& night, const GameName& game, const char* name,
                      const platform::ProgramEnd& end) {
  if (end.leftBehind == 0) return;
  bool one = end.leftBehind == 1;
  LogText logged(game);
  logged.Append(": ").Append(name).Append(" left ").Append(NumberText(end.leftBehind));
  logged.Append(one ? " process" : " processes");
  night.log->Write(logged.Append(end.leftKilled ? ", killed" : ", ended by SIGTERM"));
  if (!end.leftKilled) return;
  LineText said(game);
  said.Append(": ").Append(name).Append(" left ").Append(NumberText(end.leftBehind));
  platform::WriteConsoleLine(
      said.Append(one ? " process; it was killed." : " processes; they were killed."));
}

}  // namespace

bool StartProgram(Night& night, const GameStart& game, const PathText& program, const char* tail,
                  std::size_t tailLength, platform::Tail form) {
  const char* name = BaseName(program);
  LogText started(game.game);
  started.Append(": starting \"").Append(program).Append('"');
  started.Append(platform::DescribeArguments(tail, tailLength, form));
  if (game.refused == 0 && !night.account.own) started.Append(" as ").Append(night.account.name);
  night.log->Write(started);
  platform::ProgramEnd end;
  LoggedOutput output(*night.log, game.game, name);
  int code = game.refused;
  if (code == 0) {
    code = platform::RunProgram(program.CStr(), tail, tailLength, form,
                                night.options.timeLimitSeconds, night.account, output, end);
  }
  LogText ended(game.game);
  ended.Append(": ").Append(name);
  if (code != 0) {
    ReportStartFailure(code, game.refused != 0 ? game.dir : program);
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
    LineText said(game.game);
    said.Append(": ").Append(name).Append(how).Append('.');
    platform::WriteConsoleLine(said);
    ++night.programsFailed;
  }
  ReportLeftBehind(night, game.game, name, end);
  return !failed;
}
