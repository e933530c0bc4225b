#include "hostrun/game_run.h"

#include "common/error_log.h"
#include "common/number.h"
#include "common/text_file.h"
#include "hostrun/work_dir.h"
#include "platform/console.h"
#include "platform/directory_copy.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text_input.h"

namespace {

using GameName = Text<16>;

GameName GameDirName(std::int16_t gameNumber) {
  GameName name(kGameDirPrefix);
  return name.Append(NumberText(gameNumber));
}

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

// Starts one program of a game and waits for it; false when it could not
// be started, or failed: then it counts against the night.
bool StartProgram(Night& night, const GameName& game, const PathText& program, const char* tail,
                  std::size_t tailLength, platform::Tail form) {
  LogText started(game);
  started.Append(": starting \"").Append(program).Append('"');
  started.Append(platform::DescribeArguments(tail, tailLength, form));
  night.log->Write(started);
  platform::ProgramEnd end;
  int code = platform::RunProgram(program.CStr(), tail, tailLength, form,
                                  night.options.timeLimitSeconds, end);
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

// The game config a run reads: the door's when there is one, which is the
// newer, or else the one a stopped run took.
Outcome OpenGameConfig(const PathText& workDir, platform::TextInput& list, PathText& path,
                       bool& taken) {
  Outcome missing = Outcome::Message(1, kGameConfigMissing, kLogIntoDoor);
  path = InWorkDir(workDir, kGameConfigName);
  taken = false;
  Outcome outcome = list.Open(path, missing);
  if (outcome.IsOk() || outcome.Reason() != ReasonOf(dos::kFileNotFound)) return outcome;
  PathText takenPath = LauncherFile(workDir, kTakenGameConfigName);
  if (!list.Open(takenPath, missing).IsOk()) return outcome;
  path = takenPath;
  taken = true;
  return Outcome::Ok();
}

// Both lists open: the run takes the door's list for itself.
Outcome TakeGameConfig(const PathText& workDir, PathText& path, bool& taken) {
  if (taken || platform::IsReadOnlyFile(path.CStr())) return Outcome::Ok();
  PathText takenPath = LauncherFile(workDir, kTakenGameConfigName);
  int error = platform::RenameFile(path.CStr(), takenPath.CStr());
  if (error != 0) {
    return Outcome::Message(1, kGameConfigMissing, kLogIntoDoor).WithDetail(path, error);
  }
  path = takenPath;
  taken = true;
  return Outcome::Ok();
}

// A run that fails on a door file keeps the list, as it found it: back
// under the door's name, unless the door has written a new one since.
void GiveBackGameConfig(const PathText& workDir, const PathText& path, bool taken) {
  if (!taken) return;
  PathText doorName = InWorkDir(workDir, kGameConfigName);
  platform::TextInput newer(kGameConfigName);
  if (newer.Open(doorName, Outcome::Message(1, kGameConfigMissing)).IsOk()) return;
  platform::RenameFile(path.CStr(), LauncherFile(workDir, kGameConfigName).CStr());
}

// The game's turn as Error.Log says it, when it can be read.
struct Turn {
  bool known = false;
  std::int32_t number = 0;
};

Turn ReadTurn(const PathText& gameDir) {
  PathText dir(gameDir);
  dir.Append(platform::kPathSeparator);
  Turn turn;
  turn.known = !dir.Cut() && ReadTurnNumber(dir, turn.number).IsOk();
  return turn;
}

// "turn-0041", by the turn the copy holds; "date-2026-12-22T0300" when it
// is not known.
Text<32> BackupName(const Turn& turn, const platform::LocalTime& now) {
  Text<32> name;
  if (turn.known && turn.number >= 0) {
    Text<20> digits = NumberText(turn.number);
    name.Append("turn-");
    for (std::size_t i = digits.Length(); i < 4; ++i) name.Append('0');
    return name.Append(digits);
  }
  auto twoDigits = [&name](int value) {
    name.Append(static_cast<char>('0' + value / 10 % 10))
        .Append(static_cast<char>('0' + value % 10));
  };
  name.Append("date-").Append(NumberText(now.year)).Append('-');
  twoDigits(now.month);
  name.Append('-');
  twoDigits(now.day);
  name.Append('T');
  twoDigits(now.hour);
  twoDigits(now.minute);
  return name;
}

// A failed step of the game's guard, said on the console with its detail
// and logged; it counts against the night.
void ReportGuardFailure(Night& night, const GameName& game, const char* what, const PathText& path,
                        int code, const char* consequence) {
  LineText said(game);
  said.Append(": ").Append(what).Append(consequence).Append('.');
  platform::WriteConsoleLine(said);
  platform::WriteConsoleLine(Outcome::MakeDetailLine(path, ReasonOf(code)));
  LogText line(game);
  line.Append(": ").Append(what).Append(" \"").Append(path).Append("\": Dos Error #");
  line.Append(NumberText(DosNumberOf(code))).Append(", ").Append(ReasonOf(code));
  night.log->Write(line.Append(consequence));
  ++night.programsFailed;
}

// The copy of the game directory that --backup keeps, made before its
// first program; false when it failed, and the game is then not run.
bool BackUpGame(Night& night, const GameName& game, const PathText& gameDir) {
  PathText into = InWorkDir(night.workDir, kBackupDirName);
  into.Append(platform::kPathSeparator).Append(game);
  Text<32> name = BackupName(ReadTurn(gameDir), night.started);
  PathText copy(into);
  copy.Append(platform::kPathSeparator).Append(name);
  int files = 0;
  int code = platform::CopyDirectoryFiles(gameDir.CStr(), into.CStr(), name.CStr(), files);
  if (code != 0) {
    ReportGuardFailure(night, game, "the backup failed", copy, code,
                       ": its programs were not started");
    return false;
  }
  LogText line(game);
  line.Append(": backed up ").Append(NumberText(files)).Append(files == 1 ? " file" : " files");
  night.log->Write(line.Append(" to \"").Append(copy).Append('"'));
  int removed = 0;
  code = platform::RemoveOldCopies(into.CStr(), night.options.backups, removed);
  if (code != 0) {
    ReportGuardFailure(night, game, "older backups could not be removed", into, code, "");
  } else if (removed > 0) {
    LogText pruned(game);
    pruned.Append(": removed ").Append(NumberText(removed));
    night.log->Write(pruned.Append(removed == 1 ? " older backup" : " older backups"));
  }
  return true;
}

// After the host: the turn it should have advanced, when it was known
// before. False when it was and did not advance.
bool CheckTurn(Night& night, const GameName& game, const Turn& before, const PathText& gameDir) {
  LogText line(game);
  if (!before.known) {
    night.log->Write(line.Append(": turn unknown"));
    return true;
  }
  Turn after = ReadTurn(gameDir);
  // The arrow is UTF-8, as a sysop's terminal shows it, spelt in bytes so
  // that no compiler's character set changes it.
  line.Append(": turn ").Append(NumberText(before.number)).Append(" \xE2\x86\x92 ");
  if (!after.known) {
    night.log->Write(line.Append("unknown: Error.Log could not be read after the host"));
  } else if (after.number <= before.number) {
    night.log->Write(line.Append(NumberText(after.number)).Append(": the host did not advance it"));
  } else {
    night.log->Write(line.Append(NumberText(after.number)));
    return true;
  }
  LineText said(game);
  said.Append(": ").Append(kHostName).Append(" did not advance the turn from ");
  platform::WriteConsoleLine(said.Append(NumberText(before.number)).Append('.'));
  return false;
}

struct GameLines {
  LineText config;
  LineText name;
};

// The door's two per-game lists as a run reads them, line n of each for
// game n.
struct NightLists {
  platform::TextInput config{kGameConfigName};
  platform::TextInput names{kGameNameListName};
  PathText configPath;
  bool taken = false;

  Outcome Open(const PathText& workDir) {
    Outcome outcome = OpenGameConfig(workDir, config, configPath, taken);
    if (!outcome.IsOk()) return outcome;
    return names.Open(InWorkDir(workDir, kGameNameListName),
                      Outcome::Message(1, kGameNameMissing, kLogIntoDoor));
  }
  // Both lines are read for every game, due or not, so that line n of each
  // list stays with game n.
  Outcome Read(GameLines& lines) {
    Outcome outcome = config.Judge(config.Reader().ReadLine(lines.config));
    if (outcome.IsOk()) outcome = names.Judge(names.Reader().ReadLine(lines.name));
    return outcome;
  }
  Outcome Close() {
    Outcome outcome = config.Close();
    return outcome.IsOk() ? names.Close() : outcome;
  }
};

void RunGame(Night& night, std::int16_t gameNumber, const GameLines& lines) {
  GameName game = GameDirName(gameNumber);
  LogText logLine(game);
  if (!IsDueToday(lines.name, night.dayOfWeek)) {
    platform::WriteConsoleLine(kNotDueToday);
    night.log->Write(logLine.Append(": not due on ").Append(WeekdayName(night.dayOfWeek)));
    return;
  }
  if (night.journal->HostedToday(gameNumber)) {
    LineText said(game);
    platform::WriteConsoleLine(said.Append(" was hosted today already."));
    night.log->Write(logLine.Append(": due, hosted today already"));
    return;
  }
  ++night.gamesDue;
  night.log->Write(logLine.Append(": due on ").Append(WeekdayName(night.dayOfWeek)));
  // The directory is one argument, whatever characters its path holds.
  PathText gameDir = InWorkDir(night.workDir, game.CStr());
  if (night.options.backups > 0 && !BackUpGame(night, game, gameDir)) return;
  if (WantsComputerPlayer(lines.config)) {
    LineText tail = ComputerPlayerTail(lines.config);
    StartProgram(night, game, InWorkDir(night.workDir, kComputerPlayerName), tail.Data(),
                 tail.Length(), platform::Tail::kCommandTail);
    if (platform::StopRequested() != 0) return;
  }
  // Before the host starts: a run after one that stopped while it ran
  // must not host the game again.
  Outcome recorded = night.journal->Record(gameNumber);
  if (!recorded.IsOk()) {
    platform::WriteConsoleLine(recorded.Line(0));
    platform::WriteConsoleLine(recorded.DetailLine());
  }
  Turn before = ReadTurn(gameDir);
  // Hosted: the host ran, ended well and advanced the turn (when it was
  // known), whatever the computer player did.
  bool ended = StartProgram(night, game, InWorkDir(night.workDir, kHostName), gameDir.Data(),
                            gameDir.Length(), platform::Tail::kOneArgument);
  // A host under DOSBox ends with 0 whatever it did: the turn tells.
  bool advanced = CheckTurn(night, game, before, gameDir);
  if (ended && !advanced) ++night.programsFailed;
  if (ended && advanced) ++night.gamesHosted;
}

}  // namespace

bool IsDueToday(const LineText& gameNameLine, int dayOfWeek) {
  constexpr long kWeekDays = 7;
  long length = static_cast<long>(gameNameLine.Length());
  LineText weekMask = Substring(gameNameLine, length - kWeekDays + 1, kWeekDays);
  LineText dayFlag = Substring(weekMask, dayOfWeek + 1, 1);
  return dayFlag == "1";
}

bool WantsComputerPlayer(const LineText& gameConfigLine) {
  return gameConfigLine.Empty() || gameConfigLine[gameConfigLine.Length() - 1] != '/';
}

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes a UTF-8 character that starts with `c` takes; 0 for a byte
// that starts none.
std::size_t CharacterLength(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

}  // namespace

// Where the system needs whole characters, a cut that falls inside a UTF-8
// character of the line moves back to its start. A line in a DOS code page
// has no such sequence at the cut, and keeps all 126 bytes.
LineText ComputerPlayerTail(const LineText& gameConfigLine) {
  std::size_t kept = kLongestTail;
  if (platform::kTailCutOnWholeCharacters && gameConfigLine.Length() > kept &&
      IsContinuation(gameConfigLine[kept])) {
    std::size_t lead = kept;
    while (lead > 0 && kept - lead < 3 && IsContinuation(gameConfigLine[lead])) --lead;
    std::size_t length = CharacterLength(gameConfigLine[lead]);
    bool whole = length > kept - lead && lead + length <= gameConfigLine.Length();
    for (std::size_t i = lead + 1; whole && i < lead + length; ++i) {
      whole = IsContinuation(gameConfigLine[i]);
    }
    if (whole) kept = lead;
  }
  return Substring(gameConfigLine, 1, static_cast<long>(kept));
}

Outcome RunNight(Night& night, std::int16_t gamesToRun) {
  NightLists lists;
  Outcome outcome = lists.Open(night.workDir);
  if (outcome.IsOk()) outcome = TakeGameConfig(night.workDir, lists.configPath, lists.taken);
  for (std::int16_t gameNumber = 1; outcome.IsOk() && gameNumber <= gamesToRun; ++gameNumber) {
    GameLines lines;
    outcome = lists.Read(lines);
    if (!outcome.IsOk() || platform::StopRequested() != 0) break;
    RunGame(night, gameNumber, lines);
  }
  if (outcome.IsOk()) outcome = lists.Close();
  if (!outcome.IsOk()) {
    GiveBackGameConfig(night.workDir, lists.configPath, lists.taken);
    return outcome;
  }
  if (platform::StopRequested() != 0) {
    night.stopped = true;
    platform::WriteConsoleLine(kRunStopped);
    LogText line("stopped by ");
    night.log->Write(line.Append(platform::DescribeStopRequest(platform::StopRequested()))
                         .Append(": no further program was started; the list stays"));
    return Outcome::Ok();
  }
  // Only a run that got through the games deletes the list, failed starts
  // or not; it is reported under the door's name for it.
  return Outcome::FromError(platform::DeleteFile(lists.configPath.CStr()), kGameConfigName);
}

Outcome PreviewNight(Night& night, std::int16_t gamesToRun) {
  NightLists lists;
  Outcome outcome = lists.Open(night.workDir);
  bool today = night.dayOfWeek == night.started.weekday;
  for (std::int16_t gameNumber = 1; outcome.IsOk() && gameNumber <= gamesToRun; ++gameNumber) {
    GameLines lines;
    outcome = lists.Read(lines);
    if (!outcome.IsOk()) break;
    GameName game = GameDirName(gameNumber);
    LogText line(game);
    const char* day = WeekdayName(night.dayOfWeek);
    if (!IsDueToday(lines.name, night.dayOfWeek)) {
      line.Append(": not due on ").Append(day);
    } else if (today && night.journal->HostedToday(gameNumber)) {
      line.Append(": due on ").Append(day).Append(", hosted today already");
    } else {
      line.Append(": due on ").Append(day).Append(':');
      if (WantsComputerPlayer(lines.config)) {
        LineText tail = ComputerPlayerTail(lines.config);
        line.Append(" \"").Append(InWorkDir(night.workDir, kComputerPlayerName)).Append('"');
        line.Append(
            platform::DescribeArguments(tail.Data(), tail.Length(), platform::Tail::kCommandTail));
        line.Append(", then");
      }
      PathText gameDir = InWorkDir(night.workDir, game.CStr());
      line.Append(" \"").Append(InWorkDir(night.workDir, kHostName)).Append('"');
      line.Append(platform::DescribeArguments(gameDir.Data(), gameDir.Length(),
                                              platform::Tail::kOneArgument));
    }
    line.Append(platform::kConsoleLineEnd);
    int error = platform::WriteStandardOutput(line.Data(), line.Length());
    if (error != 0) outcome = Outcome::RuntimeError(error, "standard output");
  }
  if (outcome.IsOk()) outcome = lists.Close();
  return outcome;
}
