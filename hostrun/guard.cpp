/*
 * Copies a game's directory before its programs run and compares the turn before and after the
 * host. Both halves rest on ReadTurn, which names the copy in BackUpGame and gives CheckTurn its
 * two numbers. Trouble is reported, and in the backup's case counted, on the shared Night, while a
 * returned failure means that no descriptor was left; `copied` and `advanced` tell the caller
 * about the game itself.
 */
#include "hostrun/guard.h"

#include "common/number.h"
#include "gamelogs/error_log.h"
#include "hostrun/work_dir.h"
#include "platform/console.h"
#include "platform/directory_copy.h"
#include "platform/files.h"

Outcome ReadTurn(const PathText& gameDir, Turn& turn) {
  PathText dir(gameDir);
  dir.Append(platform::kPathSeparator);
  turn = Turn();
  // A path that did not fit would name some other place, so the turn stays unknown.
  if (dir.Cut()) return Outcome::Ok();
  Outcome outcome = ReadTurnNumber(dir, turn.number);
  turn.known = outcome.IsOk();
  // Any other failure shows only as `known` being false, which callers must check before they use
  // the number.
  return outcome.ExitCode() == dos::kTooManyOpenFiles ? outcome : Outcome::Ok();
}

namespace {

// "turn-0041", by the turn the copy holds; "date-2026-12-22T0300" when it
// is not known.
Text<32> BackupName(const Turn& turn, const platform::LocalTime& now) {
  Text<32> name;
  if (turn.known && turn.number >= 0) {
    Text<20> digits = NumberText(turn.number);
    name.Append("turn-");
    // Pads to four digits and cuts nothing: 41 gives "turn-0041", 12345 gives "turn-12345". A
    // negative turn takes the date form below.
    for (std::size_t i = digits.Length(); i < 4; ++i) name.Append('0');
    return name.Append(digits);
  }
  auto twoDigits = [&name](int value) {
    name.Append(static_cast<char>('0' + value / 10 % 10))
        .Append(static_cast<char>('0' + value % 10));
  };
  // The caller passes the time the night started, not the time of the copy, so the games of one
  // run share the same stamp.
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
  // Counted here, so callers must not count the same failure again.
  ++night.programsFailed;
}

}  // namespace

Outcome BackUpGame(Night& night, const GameName& game, const PathText& gameDir, bool& copied) {
  copied = false;
  PathText into = InWorkDir(night.workDir, kBackupDirName);
  into.Append(platform::kPathSeparator).Append(game);
  Turn turn;
  Outcome outcome = ReadTurn(gameDir, turn);
  if (!outcome.IsOk()) return outcome;
  Text<32> name = BackupName(turn, night.started);
  PathText copy(into);
  copy.Append(platform::kPathSeparator).Append(name);
  int files = 0;
  int code = platform::CopyDirectoryFiles(gameDir.CStr(), into.CStr(), name.CStr(), files);
  // Returned without a report, as this ends the night; the other codes cost only this game its
  // run.
  if (code == dos::kTooManyOpenFiles) return Outcome::RuntimeError(code, copy);
  if (code != 0) {
    ReportGuardFailure(night, game, "the backup failed", copy, code,
                       ": its programs were not started");
    return Outcome::Ok();
  }
  // Set before the old copies are removed: the new copy exists by then, so a failed removal is
  // reported and counted but does not keep the game from running.
  copied = true;
  LogText line(game);
  line.Append(": backed up ").Append(NumberText(files)).Append(files == 1 ? " file" : " files");
  night.log->Write(line.Append(" to \"").Append(copy).Append('"'));
  int removed = 0;
  // Runs only after a successful copy, so a failed backup never costs an older one. RunGame calls
  // this method only with a backup count above 0.
  code = platform::RemoveOldCopies(into.CStr(), night.options.backups, removed);
  if (code == dos::kTooManyOpenFiles) return Outcome::RuntimeError(code, into);
  if (code != 0) {
    ReportGuardFailure(night, game, "older backups could not be removed", into, code, "");
  } else if (removed > 0) {
    LogText pruned(game);
    pruned.Append(": removed ").Append(NumberText(removed));
    night.log->Write(pruned.Append(removed == 1 ? " older backup" : " older backups"));
  }
  return Outcome::Ok();
}

Outcome CheckTurn(Night& night, const GameName& game, const Turn& before, const PathText& gameDir,
                  bool& advanced) {
  // Stays true when the turn before is unknown: with nothing to compare, the host gets the benefit
  // of the doubt.
  advanced = true;
  LogText line(game);
  if (!before.known) {
    night.log->Write(line.Append(": turn unknown"));
    return Outcome::Ok();
  }
  Turn after;
  Outcome outcome = ReadTurn(gameDir, after);
  if (!outcome.IsOk()) return outcome;
  // The arrow is UTF-8, as a sysop's terminal shows it, spelt in bytes so
  // that no compiler's character set changes it.
  line.Append(": turn ").Append(NumberText(before.number)).Append(" \xE2\x86\x92 ");
  if (!after.known) {
    night.log->Write(line.Append("unknown: Error.Log could not be read after the host"));
  } else if (after.number <= before.number) {
    // The turn must grow: from 41, 42 passes, while 41 or 40 is reported.
    night.log->Write(line.Append(NumberText(after.number)).Append(": the host did not advance it"));
  } else {
    night.log->Write(line.Append(NumberText(after.number)));
    return Outcome::Ok();
  }
  LineText said(game);
  said.Append(": ").Append(kHostName).Append(" did not advance the turn from ");
  platform::WriteConsoleLine(said.Append(NumberText(before.number)).Append('.'));
  // Also reached when the turn was known before but cannot be read now. The failure is not counted
  // here; RunGame does that, and only if the host ended well.
  advanced = false;
  return Outcome::Ok();
}
