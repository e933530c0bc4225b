#include "hostrun/program_start.h"

#include "common/number.h"
#include "platform/account.h"
#include "platform/console.h"
#include "platform/files.h"

namespace {

// "12.3 s"
Text<32> Seconds(std::int64_t milliseconds) {
  Text<32> text(NumberText(milliseconds / 1000));
  text.Append('.').Append(static_cast<char>('0' + milliseconds / 100 % 10)).Append(" s");
  return text;
}

// The program's name in the door, as the log and the console call it.
const char* BaseName(const PathText& program) {
  const char* name = program.CStr();
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == platform::kPathSeparator) name = c + 1;
  }
  return name;
}

// The log's line for a program about to start, and whom as when it is not
// the launcher's own user. Apart, as every line of a program's step, so
// that no text lies in a frame held while the program runs.
[[gnu::noinline]] void LogStarting(Night& night, const GameName& game, const PathText& program,
                                   const char* tail, std::size_t tailLength, platform::Tail form,
                                   const platform::Account* as) {
  LogText started(game);
  started.Append(": starting \"").Append(program).Append('"');
  started.Append(platform::DescribeArguments(tail, tailLength, form));
  if (as != nullptr) started.Append(" as ").Append(as->name);
  night.log->Write(started);
}

// "Dos Error #N", then the path the start was refused for and the reason,
// and the log's line; it counts against the night. The system's code is
// shown as it is; a cause counts as DOS's 5.
[[gnu::noinline]] void ReportStartFailure(Night& night, const GameName& game, const char* name,
                                          const PathText& refusedFor, int code) {
  LineText line(kStartFailed);
  line.Append(NumberText(DosNumberOf(code)));
  platform::WriteConsoleLine(line);
  platform::WriteConsoleLine(Outcome::MakeDetailLine(refusedFor, ReasonOf(code)));
  LogText ended(game);
  ended.Append(": ").Append(name).Append(" could not be started: Dos Error #");
  ended.Append(NumberText(DosNumberOf(code))).Append(", ").Append(ReasonOf(code));
  night.log->Write(ended);
  ++night.programsFailed;
}

// How the program ended, on the log and, for a failure, on the console;
// false for a failure, which counts against the night.
[[gnu::noinline]] bool ReportEnd(Night& night, const GameName& game, const char* name,
                                 const platform::ProgramEnd& end) {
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
  LogText ended(game);
  ended.Append(": ").Append(name).Append(how).Append(" after ").Append(Seconds(end.milliseconds));
  night.log->Write(ended);
  // Only a failure is worth a console line; the log has every end.
  if (failed) {
    LineText said(game);
    said.Append(": ").Append(name).Append(how).Append('.');
    platform::WriteConsoleLine(said);
    ++night.programsFailed;
  }
  return !failed;
}

// A line the program wrote, into the log after the game and its name. A
// control character but the tab shows as "?": what a program writes
// cannot make a line of the log look like another, or play with the
// terminal it is read on.
[[gnu::noinline]] void LogOutput(Night& night, const GameName& game, const char* name,
                                 const char* text, std::size_t length) {
  LogText line(game);
  line.Append(": ").Append(name).Append(": ");
  for (std::size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    line.Append((c < 0x20 && c != '\t') || c == 0x7F ? '?' : text[i]);
  }
  night.log->Write(line);
}

// Once the step is over: the processes the program left running, on the
// log, and on the console when any had to be killed.
[[gnu::noinline]] void ReportLeftBehind(Night& night, const GameName& game, const char* name,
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

// What the night hears of a program's step while it lasts.
class StepReport final : public platform::ProgramReport {
 public:
  StepReport(Night& night, const GameName& game, const char* name)
      : night_(night), game_(game), name_(name) {}
  bool WantsLines() const override { return night_.log->Keeps(); }
  // A quiet night says on the console only what went wrong.
  bool EchoesLines() const override { return !night_.options.quiet; }
  void Line(const char* text, std::size_t length) override {
    LogOutput(night_, game_, name_, text, length);
  }
  void Ended(const platform::ProgramEnd& end) override {
    succeeded = ReportEnd(night_, game_, name_, end);
  }
  bool succeeded = false;

 private:
  Night& night_;
  const GameName& game_;
  const char* name_;
};

}  // namespace

Outcome StartProgram(Night& night, const GameStart& game, const PathText& program, const char* tail,
                     std::size_t tailLength, platform::Tail form, bool& succeeded) {
  succeeded = false;
  // The owner's account as it was found for the game, kept since.
  const platform::Account* as = nullptr;
  int code = game.refused;
  if (code == 0 && game.asOwner) code = platform::LookUpAccount(game.owner, as);
  LogStarting(night, game.game, program, tail, tailLength, form, as);
  const char* name = BaseName(program);
  platform::ProgramEnd end;
  StepReport report(night, game.game, name);
  if (code == 0) {
    code = platform::RunProgram(program.CStr(), tail, tailLength, form,
                                night.options.timeLimitSeconds, as, report, end);
  }
  // As for every file: a run with no descriptor left ends at once.
  if (code == dos::kTooManyOpenFiles) return Outcome::RuntimeError(code, program);
  if (code != 0) {
    ReportStartFailure(night, game.game, name, game.refused != 0 ? game.dir : program, code);
    return Outcome::Ok();
  }
  ReportLeftBehind(night, game.game, name, end);
  succeeded = report.succeeded;
  return Outcome::Ok();
}
