#include "scoreboard/history.h"

#include <cstring>

#include "common/number.h"
#include "platform/files.h"
#include "platform/replacement_file.h"
#include "platform/text_input.h"
#include "scoreboard/board.h"
#include "screen/cp437.h"

HistoryTurn& History::Add() {
  if (count_ == kHistoryTurns) {
    first_ = (first_ + 1) % kHistoryTurns;
    --count_;
  }
  ++count_;
  HistoryTurn& turn = Turn(count_ - 1);
  turn = HistoryTurn();
  return turn;
}

void RecordedTurn(std::int32_t turn, const PlayerTable& table, HistoryTurn& recorded) {
  recorded = HistoryTurn();
  recorded.turn = turn;
  recorded.raceCount = ShownRaces(table);
  for (int i = 0; i < recorded.raceCount; ++i) {
    const PlayerRecord& race = table.players[i];
    HistoryRace& out = recorded.races[i];
    const LineText shown = ShownName(race);
    std::size_t length = shown.Length();
    while (length > 0 && shown[length - 1] == ' ') --length;
    for (std::size_t c = 0; c < length; ++c) out.name.Append(Utf8OfCp437(shown[c]));
    out.score = race.score;
    out.planets = race.planets;
    out.starbases = race.starbases;
    out.capitalShips = race.capitalShips;
    out.freighters = race.freighters;
  }
}

namespace {

// The files as run-time errors name them.
constexpr const char* kHistoryName = "Rankvold.csv";
constexpr const char* kHistoryBackupName = "Rankvold.csv.bak";

constexpr int kFields = 7;
// The longest line of ours: seven fields of a quoted 48-byte name and
// numbers, with room to spare.
constexpr std::size_t kLongestRecord = 400;
using FieldText = Text<64>;

// RFC 4180 fields of one line: plain, or quoted with "" for a quote.
bool SplitRecord(const char* line, std::size_t length, FieldText (&fields)[kFields]) {
  int count = 0;
  std::size_t i = 0;
  for (;;) {
    if (count == kFields) return false;
    FieldText& field = fields[count++];
    field.Clear();
    if (i < length && line[i] == '"') {
      for (++i;; ++i) {
        if (i >= length) return false;
        if (line[i] == '"') {
          if (i + 1 < length && line[i + 1] == '"') {
            ++i;
          } else {
            break;
          }
        }
        field.Append(line[i]);
      }
      ++i;
      if (i < length && line[i] != ',') return false;
    } else {
      for (; i < length && line[i] != ','; ++i) {
        if (line[i] == '"') return false;
        field.Append(line[i]);
      }
    }
    if (field.Cut()) return false;
    if (i == length) return count == kFields;
    ++i;
  }
}

// Decimal digits with an optional minus, within 32 bits.
bool ParseField(const FieldText& field, std::int32_t& value) {
  std::size_t i = field.Length() > 0 && field[0] == '-' ? 1 : 0;
  if (i == field.Length() || field.Length() - i > 10) return false;
  std::int64_t number = 0;
  for (; i < field.Length(); ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    number = number * 10 + (field[i] - '0');
  }
  if (field[0] == '-') number = -number;
  if (number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<std::int32_t>(number);
  return true;
}

Outcome NotOurs(long line) { return Outcome::Message(1, kHistoryUnreadable).AtLine(line); }

bool ParseRecord(const char* line, std::size_t length, HistoryTurn& turn, HistoryRace& race) {
  FieldText fields[kFields];
  if (!SplitRecord(line, length, fields)) return false;
  if (!ParseField(fields[0], turn.turn) || turn.turn < 0) return false;
  race.name = fields[1];
  if (race.name.Cut()) return false;
  std::int32_t* numbers[5] = {&race.score, &race.planets, &race.starbases, &race.capitalShips,
                              &race.freighters};
  for (int i = 0; i < 5; ++i) {
    if (!ParseField(fields[2 + i], *numbers[i])) return false;
  }
  return true;
}

bool NeedsQuotes(const HistoryName& name) {
  if (name.Empty() || name[0] == ' ') return true;
  for (std::size_t i = 0; i < name.Length(); ++i) {
    if (name[i] == ',' || name[i] == '"' || name[i] == '\r' || name[i] == '\n') return true;
  }
  return false;
}

// Buffered bytes to a file, a few kilobytes at a time.
class FileSink final : public BufferedSink {
 public:
  explicit FileSink(platform::ReplacementFile& file) : file_(file) {}

 private:
  int Send(const char* data, std::size_t length) override { return file_.Write(data, length); }

  platform::ReplacementFile& file_;
};

// The old history byte for byte, read as the game's owner, replacing the
// backup atomically. The copy takes the mode and owner of the history that
// `history` replaces, never wider.
int CopyFile(const PathText& from, const PathText& to, const platform::ReplacementFile& history) {
  if (to.Cut()) return dos::kPathNotFound;
  platform::InputFile in;
  int error = in.Open(from.CStr(), platform::ReadAs::kDirectoryOwner);
  platform::ReplacementFile out;
  if (error == 0) error = out.Create(to.CStr(), &history);
  char buffer[8192];
  while (error == 0) {
    std::size_t got = 0;
    error = in.Read(buffer, sizeof buffer, got);
    if (error != 0 || got == 0) break;
    error = out.Write(buffer, got);
  }
  if (error == 0) error = out.Commit();
  int closed = in.Close();
  return error != 0 ? error : closed;
}

Outcome Unreadable(const PathText& path, const ReasonText& reason) {
  return Outcome::Message(1, kHistoryUnreadable).WithDetail(path, reason);
}

// With no descriptor left the run ends with the run-time error 004 at
// `name`; any other failure leaves the history as it is.
Outcome Unreadable(const PathText& path, int error, const char* name) {
  return Outcome::Message(1, kHistoryUnreadable).OpenFailed(path, error, name);
}

}  // namespace

Outcome ReadHistory(TextFileReader& csv, History& history) {
  history.Clear();
  bool ended = false;
  Outcome outcome = csv.AtEnd(ended);
  // An empty file is a history with no turn yet.
  if (!outcome.IsOk() || ended) return outcome;
  char line[kLongestRecord + 1];
  std::size_t length = 0;
  long number = csv.LineNumber();
  outcome = csv.ReadLine(line, sizeof line, length);
  if (!outcome.IsOk()) return outcome;
  // A spreadsheet may have saved it with a byte-order mark.
  std::size_t start = length >= 3 && std::memcmp(line, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  if (!csv.LineEndWasWhole() || length - start != std::strlen(kHistoryHeader) ||
      std::memcmp(line + start, kHistoryHeader, length - start) != 0) {
    return NotOurs(number);
  }
  for (;;) {
    outcome = csv.AtEnd(ended);
    if (!outcome.IsOk() || ended) return outcome;
    number = csv.LineNumber();
    outcome = csv.ReadLine(line, sizeof line, length);
    if (!outcome.IsOk()) return outcome;
    // A line not ended by an LF is a file that was cut.
    if (!csv.LineEndWasWhole() || length > kLongestRecord) return NotOurs(number);
    HistoryTurn read;
    HistoryRace race;
    if (!ParseRecord(line, length, read, race)) return NotOurs(number);
    const int count = history.TurnCount();
    HistoryTurn* turn = count > 0 ? &history.Turn(count - 1) : nullptr;
    // Turns in order, each turn's lines together, at most 11 races a turn.
    if (turn != nullptr && read.turn < turn->turn) return NotOurs(number);
    if (turn == nullptr || read.turn > turn->turn) {
      turn = &history.Add();
      turn->turn = read.turn;
    }
    if (turn->raceCount == kPlayerSlots) return NotOurs(number);
    turn->races[turn->raceCount++] = race;
  }
}

void WriteHistory(const History& history, ByteSink& sink) {
  sink.Put(kHistoryHeader);
  sink.Put("\r\n");
  for (int t = 0; t < history.TurnCount(); ++t) {
    const HistoryTurn& turn = history.Turn(t);
    const Text<20> turnText = NumberText(turn.turn);
    for (int r = 0; r < turn.raceCount; ++r) {
      const HistoryRace& race = turn.races[r];
      sink.Put(turnText);
      sink.Put(',');
      if (NeedsQuotes(race.name)) {
        sink.Put('"');
        for (std::size_t i = 0; i < race.name.Length(); ++i) {
          if (race.name[i] == '"') sink.Put('"');
          sink.Put(static_cast<char>(race.name[i]));
        }
        sink.Put('"');
      } else {
        sink.Put(race.name);
      }
      std::int32_t numbers[5];
      FiguresOf(race, numbers);
      for (std::int32_t value : numbers) {
        sink.Put(',');
        sink.Put(NumberText(value));
      }
      sink.Put("\r\n");
    }
  }
}

bool MergeTurn(History& history, const HistoryTurn& recorded) {
  int keep = history.TurnCount();
  while (keep > 0 && history.Turn(keep - 1).turn >= recorded.turn) --keep;
  const bool dropped = keep < history.TurnCount() - 1 || (keep == history.TurnCount() - 1 &&
                                                          history.Turn(keep).turn != recorded.turn);
  history.KeepFirst(keep);
  history.Add() = recorded;
  return dropped;
}

int MatchingRace(const HistoryTurn& from, int race, const HistoryTurn& in) {
  const HistoryName& name = from.races[race].name;
  int before = 0;
  for (int i = 0; i < race; ++i) before += from.races[i].name == name ? 1 : 0;
  for (int i = 0; i < in.raceCount; ++i) {
    if (in.races[i].name == name && before-- == 0) return i;
  }
  return -1;
}

Outcome RecordHistory(const PathText& gameDir, std::int32_t turn, const PlayerTable& table,
                      History& history, bool& usable) {
  usable = false;
  history.Clear();
  PathText path(gameDir);
  path.Append("Rankvold.csv");
  if (path.Cut()) return Unreadable(path, ReasonOf(dos::kPathNotFound));
  path = platform::FindIgnoringCase(path);
  const Outcome cannotOpen = Outcome::Message(1, kHistoryUnreadable);
  Outcome outcome = platform::ReadTextFile(
      path, kHistoryName, cannotOpen,
      [&](TextFileReader& csv) { return ReadHistory(csv, history); },
      platform::ReadAs::kDirectoryOwner);
  // The first night: no history yet.
  const bool missing = outcome.HasDetail() && outcome.Reason() == ReasonOf(dos::kFileNotFound);
  if (missing) outcome = Outcome::Ok();
  if (outcome.kind() == Outcome::Kind::kRuntimeError &&
      outcome.ExitCode() != dos::kTooManyOpenFiles) {
    outcome = Unreadable(path, ReasonOf(outcome.ExitCode()));
  }
  if (!outcome.IsOk()) {
    history.Clear();
    return outcome;
  }
  HistoryTurn recorded;
  RecordedTurn(turn, table, recorded);
  const bool dropped = MergeTurn(history, recorded);
  usable = true;
  // A read-only history (no write bit, or the attribute) is refused here
  // with 5, as any file that may not be replaced.
  platform::ReplacementFile file;
  int error = file.Create(path.CStr());
  if (error != 0) return Unreadable(path, error, kHistoryName);
  // Written over in place, a history could be left cut.
  if (file.InPlace()) return Unreadable(path, "Directory not writable");
  // Copied only now that the history is known to be replaceable: a copy of
  // one that is not would be made for nothing, or from a file that another
  // user's link put in its place.
  if (dropped) {
    PathText backup(path);
    backup.Append(".bak");
    error = CopyFile(path, backup, file);
    if (error != 0) return Unreadable(backup, error, kHistoryBackupName);
  }
  FileSink sink(file);
  WriteHistory(history, sink);
  error = sink.Error();
  if (error == 0) error = sink.Flush();
  if (error == 0) error = file.Commit();
  return error == 0 ? Outcome::Ok() : Unreadable(path, error, kHistoryName);
}

void FiguresOf(const HistoryRace& race, std::int32_t (&figures)[5]) {
  figures[0] = race.score;
  figures[1] = race.planets;
  figures[2] = race.starbases;
  figures[3] = race.capitalShips;
  figures[4] = race.freighters;
}

bool ChangeOf(const History& history, int race, RaceChange& change) {
  const int count = history.TurnCount();
  if (count < 2) return false;
  const HistoryTurn& now = history.Turn(count - 1);
  const HistoryTurn& before = history.Turn(count - 2);
  const int then = MatchingRace(now, race, before);
  if (then < 0) return false;
  std::int32_t a[5];
  std::int32_t b[5];
  FiguresOf(now.races[race], a);
  FiguresOf(before.races[then], b);
  change.rankBefore = then + 1;
  for (int i = 0; i < 5; ++i) change.differences[i] = std::int64_t{a[i]} - b[i];
  return true;
}
