/*
 * Prints for each game whether it is due, was hosted already, or which command lines would run.
 * The choices follow RunNight's order over the same two lists, but the game config is not taken,
 * and the backup, journal and turn steps are left out.
 */
#include "hostrun/dry_run.h"

#include "gamelogs/door_files.h"
#include "gamelogs/door_lists.h"
#include "platform/console.h"
#include "platform/process.h"

Outcome PreviewNight(Night& night, std::int16_t gamesToRun) {
  DoorLists lists;
  Outcome outcome = lists.Open(night.workDir);
  // HostedToday knows only the date the journal was read for, so it is asked only when the
  // previewed weekday is the one the run started on.
  bool today = night.dayOfWeek == night.started.weekday;
  for (std::int16_t gameNumber = 1; outcome.IsOk() && gameNumber <= gamesToRun; ++gameNumber) {
    GameLines lines;
    // Read for games that are not due as well: lines belong to games by position.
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
  // After a failed read or write Close is passed over, so that first error is the one returned.
  if (outcome.IsOk()) outcome = lists.Close();
  return outcome;
}
