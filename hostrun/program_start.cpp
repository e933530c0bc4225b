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

// What the log, and the console for a failure, say of a program's step:
// its lines, after the game and the program's name, and how it ended.
class StepReport final : public platform::ProgramReport {
 public:
  StepReport(Night& night, const GameName& game, const char* name)
      : night_(night), game_(game), name_(name) {}

  // A control character but the tab shows as "?": what a program writes
  // cannot make a line of the log look like another, or play with the
  // terminal it is read on.
  void Line(const char* text, std::size_t length) override {
    LogText line(game_);
    line.Append(": ").Append(name_).Append(": ");
    for (std::size_t i = 0; i < length; ++i) {
      auto c = static_cast<unsigned char>(text[i]);
      line.Append((c < 0x20 && c != '\t') || c == 0x7F ? '?' : text[i]);
    }
    night_.log->Write(line);
  }

  void Ended(const platform::ProgramEnd& end) override {
    failed = end.timedOut || end.signalled || end.code != 0;
    LineText how;
    if (end.timedOut) {
      how.Append(" ran past its time limit of ")
          .Append(Seconds(night_.options.timeLimitSeconds * 1000));
      how.Append(" and was ended");
    } else if (end.signalled) {
      how.Append(" was ended by signal ").Append(NumberText(end.code));
    } else {
      how.Append(" ended with exit code ").Append(NumberText(end.code));
    }
    LogText ended(game_);
    ended.Append(": ").Append(name_).Append(how).Append(" after ").Append(
        Seconds(end.milliseconds));
    night_.log->Write(ended);
    // Only a failure is worth a console line; the log has every end.
    if (failed) {
      LineText said(game_);
      said.Append(": ").Append(name_).Append(how).Append('.');
      platform::WriteConsoleLine(said);
      ++night_.programsFailed;
    }
  }

  // Once the step is over: the processes the program left running.
  void LeftBehind(const platform::ProgramEnd& end) {
    if (end.leftBehind == 0) return;
    bool one = end.leftBehind == 1;
    LogText logged(game_);
    logged.Append(": ").Append(name_).Append(" left ").Append(NumberText(end.leftBehind));
    logged.Append(one ? " process" : " processes");
    night_.log->Write(logged.Append(end.leftKilled ? ", killed" : ", ended by SIGTERM"));
    if (!end.leftKilled) return;
    LineText said(game_);
    said.Append(": ").Append(name_).Append(" left ").Append(NumberText(end.leftBehind));
    platform::WriteConsoleLine(
        said.Append(one ? " process; it was killed." : " processes; they were killed."));
  }

  bool failed = false;

 private:
  Night& night_;
  const GameName& game_;
  const char* name_;
};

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
  StepReport report(night, game.game, name);
  int code = game.refused;
  if (code == 0) {
    code = platform::RunProgram(program.CStr(), tail, tailLength, form,
                                night.options.timeLimitSeconds, night.account, report, end);
  }
  if (code != 0) {
    ReportStartFailure(code, game.refused != 0 ? game.dir : program);
    LogText ended(game.game);
    ended.Append(": ").Append(name).Append(" could not be started: Dos Error #");
    ended.Append(NumberText(DosNumberOf(code))).Append(", ").Append(ReasonOf(code));
    night.log->Write(ended);
    ++night.programsFailed;
    return false;
  }
  report.LeftBehind(end);
  return !report.failed;
}
