#include "hostrun/game_run.h"

#include "common/number.h"
#include "gamelogs/door_files.h"
#include "gamelogs/door_lists.h"
#include "hostrun/guard.h"
#include "hostrun/program_start.h"
#include "hostrun/taken_list.h"
#include "platform/account.h"
#include "platform/console.h"
#include "platform/directory_copy.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// Whether the game is to be hosted tonight, as the console and the log say.
// Apart, as what else a game's run writes before and after its programs,
// so that their texts lie in no frame held while the programs run.
[[gnu::noinline]] bool IsHostedTonight(Night& night, std::int16_t gameNumber, const GameName& game,
                                       const GameLines& lines) {
  LogText logLine(game);
  // What is as it should be goes unsaid on a quiet night; the log has it.
  if (!IsDueToday(lines.name, night.dayOfWeek)) {
    if (!night.options.quiet) platform::WriteConsoleLine(kNotDueToday);
    night.log->Write(logLine.Append(": not due on ").Append(WeekdayName(night.dayOfWeek)));
    return false;
  }
  if (night.journal->HostedToday(gameNumber)) {
    LineText said(game);
    if (!night.options.quiet) platform::WriteConsoleLine(said.Append(" was hosted today already."));
    night.log->Write(logLine.Append(": due, hosted today already"));
    return false;
  }
  ++night.gamesDue;
  night.log->Write(logLine.Append(": due on ").Append(WeekdayName(night.dayOfWeek)));
  return true;
}

// Before the host starts: a run after one that stopped while it ran must
// not host the game again. Without that line the host does not start
// (`recorded` false): nothing would then keep a second run from hosting it
// twice. Fails only with no descriptor left.
[[gnu::noinline]] Outcome RecordHostStart(Night& night, std::int16_t gameNumber,
                                          const GameName& game, bool& recorded) {
  Outcome written = night.journal->Record(gameNumber);
  recorded = written.IsOk();
  if (written.kind() == Outcome::Kind::kRuntimeError) return written;
  if (!recorded) {
    platform::WriteConsoleLine(written.Line(0));
    platform::WriteConsoleLine(written.DetailLine());
    LogText line(game);
    line.Append(": the journal could not be written \"").Append(written.Where()).Append("\": ");
    night.log->Write(line.Append(written.Reason()).Append(": the host was not started"));
    ++night.programsFailed;
    ++night.gamesLeft;
  }
  return Outcome::Ok();
}

// Fails only for what ends the night at once: no descriptor left.
Outcome RunGame(Night& night, std::int16_t gameNumber, const GameLines& lines) {
  GameName game = GameDirName(gameNumber);
  if (!IsHostedTonight(night, gameNumber, game, lines)) return Outcome::Ok();
  GameStart start;
  start.game = game;
  // The directory is one argument, whatever characters its path holds.
  start.dir = InWorkDir(night.workDir, game.CStr());
  const PathText& gameDir = start.dir;
  if (night.options.backups > 0) {
    bool copied = false;
    Outcome outcome = BackUpGame(night, game, gameDir, copied);
    if (!copied) ++night.gamesLeft;
    if (!outcome.IsOk() || !copied) return outcome;
  }
  // Run by root, the owner of the game directory.
  const platform::Account* as = nullptr;
  start.refused = platform::AccountFor(gameDir, night.workDir, as);
  start.asOwner = as != nullptr;
  if (as != nullptr) start.owner = as->user;
  bool ended = false;
  if (WantsComputerPlayer(lines.config)) {
    LineText tail = ComputerPlayerTail(lines.config);
    Outcome outcome = StartProgram(night, start, InWorkDir(night.workDir, kComputerPlayerName),
                                   tail.Data(), tail.Length(), platform::Tail::kCommandTail, ended);
    if (!outcome.IsOk() || platform::StopRequested() != 0) return outcome;
  }
  bool recorded = false;
  Outcome outcome = RecordHostStart(night, gameNumber, game, recorded);
  if (!outcome.IsOk() || !recorded) return outcome;
  Turn before;
  outcome = ReadTurn(gameDir, before);
  if (!outcome.IsOk()) return outcome;
  // Hosted: the host ran, ended well and advanced the turn (when it was
  // known), whatever the computer player did.
  outcome = StartProgram(night, start, InWorkDir(night.workDir, kHostName), gameDir.Data(),
                         gameDir.Length(), platform::Tail::kOneArgument, ended);
  if (!outcome.IsOk()) return outcome;
  // A host under DOSBox ends with 0 whatever it did: the turn tells.
  bool advanced = true;
  outcome = CheckTurn(night, game, before, gameDir, advanced);
  if (ended && !advanced) ++night.programsFailed;
  if (ended && advanced) ++night.gamesHosted;
  return outcome;
}

}  // namespace

Outcome RunNight(Night& night, std::int16_t gamesToRun) {
  DoorLists lists;
  Outcome outcome = lists.Open(night.workDir);
  if (outcome.IsOk()) outcome = TakeGameConfig(night.workDir, lists.configPath, lists.taken);
  for (std::int16_t gameNumber = 1; outcome.IsOk() && gameNumber <= gamesToRun; ++gameNumber) {
    GameLines lines;
    outcome = lists.Read(lines);
    if (!outcome.IsOk() || platform::StopRequested() != 0) break;
    outcome = RunGame(night, gameNumber, lines);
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
  // A game the night could not host is not lost: the list, whose lines
  // belong to their games by position, stays whole for the next run, and
  // the journal keeps the others from a second host.
  if (night.gamesLeft > 0) {
    LogText line("the list stays for the next run: ");
    line.Append(NumberText(night.gamesLeft));
    night.log->Write(line.Append(night.gamesLeft == 1 ? " due game was not hosted"
                                                      : " due games were not hosted"));
    return Outcome::Ok();
  }
  // Only a run that got through the games deletes the list, failed starts
  // or not; it is reported under the door's name for it.
  return Outcome::FromError(platform::DeleteFile(lists.configPath.CStr()), kGameConfigName);
}
