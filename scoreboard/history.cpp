#include "scoreboard/history.h"

#include <cstring>

#include "common/number.h"
#include "platform/files.h"
#include "platform/replacement_file.h"
#include "platform/text_input.h"
#include "scoreboard/board.h"
#include "screen/cp437.h"

HistoryName History::Name(HistoryNameId id) const {
  const StoredName& stored = names_[id - 1];
  return HistoryName(stored.bytes, stored.length);
}

const char* History::NameBytes(HistoryNameId id, std::size_t& length) const {
  length = names_[id - 1].length;
  return names_[id - 1].bytes;
}

void History::Clear() {
  KeepFirst(0);
  first_ = 0;
}

void History::AddTurn(std::int32_t turn) {
  if (count_ == kHistoryTurns) {
    Forget(turns_[first_]);
    first_ = (first_ + 1) % kHistoryTurns;
    --count_;
  }
  ++count_;
  HistoryTurn& added = Newest();
  added.turn = turn;
  added.raceCount = 0;
}

bool History::AddRace(const char* name, std::size_t length, const std::int32_t (&figures)[5]) {
  HistoryTurn& turn = Newest();
  if (turn.raceCount == kPlayerSlots) return false;
  // Most races keep their name and their place from turn to turn.
  const int place = turn.raceCount;
  HistoryNameId likely = 0;
  if (count_ > 1) {
    const HistoryTurn& before = Turn(count_ - 2);
    if (place < before.raceCount) likely = before.races[place].name;
  }
  HistoryRace& race = turn.races[turn.raceCount++];
  race.name = Keep(name, length, likely);
  race.score = figures[0];
  race.planets = figures[1];
  race.starbases = figures[2];
  race.capitalShips = figures[3];
  race.freighters = figures[4];
  return true;
}

void History::KeepFirst(int index) {
  while (count_ > index && count_ > 0) {
    Forget(Newest());
    --count_;
  }
}

void History::Forget(const HistoryTurn& turn) {
  for (int r = 0; r < turn.raceCount; ++r) Release(turn.races[r].name);
}

// FNV-1a of the name's bytes.
int History::HomeSlot(const char* name, std::size_t length) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
  }
  return static_cast<int>(hash & (kNameSlots - 1));
}

bool History::Is(HistoryNameId id, const char* name, std::size_t length) const {
  const StoredName& stored = names_[id - 1];
  return stored.length == length && std::memcmp(stored.bytes, name, length) == 0;
}

// The name's id, made when no race of the ring has it yet; `likely` is
// looked at first. There is always room: a name is kept only while a race
// of the ring has it.
HistoryNameId History::Keep(const char* name, std::size_t length, HistoryNameId likely) {
  if (likely != 0 && Is(likely, name, length)) {
    ++uses_[likely - 1];
    return likely;
  }
  int slot = HomeSlot(name, length);
  while (slots_[slot] != 0) {
    const HistoryNameId id = slots_[slot];
    if (Is(id, name, length)) {
      ++uses_[id - 1];
      return id;
    }
    slot = (slot + 1) & (kNameSlots - 1);
  }
  const HistoryNameId id =
      freeCount_ > 0 ? freeIds_[--freeCount_] : static_cast<HistoryNameId>(++usedIds_);
  StoredName& stored = names_[id - 1];
  stored.length = static_cast<std::uint8_t>(length);
  std::memcpy(stored.bytes, name, length);
  uses_[id - 1] = 1;
  slots_[slot] = id;
  return id;
}

// Drops the name when no race of the ring has it any more, closing the gap
// in its probe sequence so that every other name stays found.
void History::Release(HistoryNameId id) {
  if (--uses_[id - 1] > 0) return;
  int hole = HomeSlot(names_[id - 1].bytes, names_[id - 1].length);
  while (slots_[hole] != id) hole = (hole + 1) & (kNameSlots - 1);
  for (int next = (hole + 1) & (kNameSlots - 1); slots_[next] != 0;
       next = (next + 1) & (kNameSlots - 1)) {
    const StoredName& moved = names_[slots_[next] - 1];
    const int home = HomeSlot(moved.bytes, moved.length);
    // The name at `next` may move into the hole unless its home lies
    // cyclically after the hole, up to `next`.
    const bool staysPut =
        hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (!staysPut) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = 0;
  freeIds_[freeCount_++] = id;
}

namespace {

// The files as run-time errors name them.
constexpr const char* kHistoryName = "Rankvold.csv";
constexpr const char* kHistoryBackupName = "Rankvold.csv.bak";

// The longest line of ours: seven fields of a quoted 48-byte name and
// numbers, with room to spare.
constexpr std::size_t kLongestRecord = 400;
// No field of ours is longer, and a longer one is none of ours.
constexpr std::size_t kLongestField = 64;

// The characters of one field, where they lie in the line or, for a quoted
// one, in the room it was unquoted into.
struct Field {
  const char* data = nullptr;
  std::size_t length = 0;
};

// The RFC 4180 field from `i` on: plain, or quoted with "" for a quote.
// Leaves `i` on the comma after it or at the end of the line.
bool TakeField(const char* line, std::size_t length, std::size_t& i, char (&room)[kLongestField],
               Field& field) {
  if (i < length && line[i] == '"') {
    std::size_t used = 0;
    for (++i;; ++i) {
      if (i >= length) return false;
      if (line[i] == '"') {
        if (i + 1 < length && line[i + 1] == '"') {
          ++i;
        } else {
          break;
        }
      }
      if (used == kLongestField) return false;
      room[used++] = line[i];
    }
    ++i;
    if (i < length && line[i] != ',') return false;
    field.data = room;
    field.length = used;
    return true;
  }
  const std::size_t start = i;
  for (; i < length && line[i] != ','; ++i) {
    if (line[i] == '"') return false;
  }
  if (i - start > kLongestField) return false;
  field.data = line + start;
  field.length = i - start;
  return true;
}

// Decimal digits with an optional minus, within 32 bits.
bool ParseField(const Field& field, std::int32_t& value) {
  const char* c = field.data;
  std::size_t i = field.length > 0 && c[0] == '-' ? 1 : 0;
  if (i == field.length || field.length - i > 10) return false;
  std::int64_t number = 0;
  for (; i < field.length; ++i) {
    if (c[i] < '0' || c[i] > '9') return false;
    number = number * 10 + (c[i] - '0');
  }
  if (c[0] == '-') number = -number;
  if (number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<std::int32_t>(number);
  return true;
}

Outcome NotOurs(long line) { return Outcome::Message(1, kHistoryUnreadable).AtLine(line); }

// A number field: digits with an optional minus, within 32 bits. An
// unquoted one, as ours are written, is read where it lies.
// Apart, so that the common case below needs no room of its own.
[[gnu::noinline]] bool TakeQuotedNumber(const char* line, std::size_t length, std::size_t& i,
                                        std::int32_t& value) {
  char room[kLongestField];
  Field field;
  return TakeField(line, length, i, room, field) && ParseField(field, value);
}

bool TakeNumber(const char* line, std::size_t length, std::size_t& i, std::int32_t& value) {
  const char* c = line + i;
  const char* const end = line + length;
  if (c < end && *c == '"') return TakeQuotedNumber(line, length, i, value);
  const bool negative = c < end && *c == '-';
  if (negative) ++c;
  const char* const first = c;
  // Eleven digits are one too many: no need to look further.
  const char* const stop = end - first > 11 ? first + 11 : end;
  std::int64_t number = 0;
  for (unsigned digit; c < stop && (digit = static_cast<unsigned char>(*c) - 48u) <= 9; ++c) {
    number = number * 10 + digit;
  }
  // Anything else in the field makes it no number.
  if (c == first || c - first > 10 || (c < end && *c != ',')) return false;
  if (negative) number = -number;
  if (number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<std::int32_t>(number);
  i = static_cast<std::size_t>(c - line);
  return true;
}

// A line of ours: exactly seven fields, the name at most a HistoryName. A
// quoted name is unquoted into `nameRoom`.
bool ParseRecord(const char* line, std::size_t length, std::int32_t& turn, Field& name,
                 char (&nameRoom)[kLongestField], std::int32_t (&figures)[5]) {
  std::size_t i = 0;
  if (!TakeNumber(line, length, i, turn) || turn < 0 || i == length) return false;
  ++i;
  if (!TakeField(line, length, i, nameRoom, name) || name.length > HistoryName::kCapacity) {
    return false;
  }
  for (std::int32_t& figure : figures) {
    if (i == length) return false;
    ++i;
    if (!TakeNumber(line, length, i, figure)) return false;
  }
  return i == length;
}

bool NeedsQuotes(const char* name, std::size_t length) {
  if (length == 0 || name[0] == ' ') return true;
  for (std::size_t i = 0; i < length; ++i) {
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
    number = csv.LineNumber();
    const char* record = line;
    if (!csv.TakeBufferedLine(record, length)) {
      // Outcomes made where they are kept: one assigned would be copied.
      Outcome atEnd = csv.AtEnd(ended);
      if (!atEnd.IsOk() || ended) return atEnd;
      Outcome read = csv.ReadLine(line, sizeof line, length);
      if (!read.IsOk()) return read;
    }
    // A line not ended by an LF is a file that was cut.
    if (!csv.LineEndWasWhole() || length > kLongestRecord) return NotOurs(number);
    std::int32_t turn = 0;
    Field name;
    char nameRoom[kLongestField];
    std::int32_t figures[5];
    if (!ParseRecord(record, length, turn, name, nameRoom, figures)) return NotOurs(number);
    const int count = history.TurnCount();
    // Turns in order, each turn's lines together, at most 11 races a turn.
    if (count > 0 && turn < history.Turn(count - 1).turn) return NotOurs(number);
    if (count == 0 || turn > history.Turn(count - 1).turn) history.AddTurn(turn);
    if (!history.AddRace(name.data, name.length, figures)) return NotOurs(number);
  }
}

void WriteHistory(const History& history, ByteSink& sink) {
  sink.Put(kHistoryHeader);
  sink.Put("\r\n");
  // A line is many short pieces: made whole, then given to the sink.
  char line[kLongestRecord];
  for (int t = 0; t < history.TurnCount(); ++t) {
    const HistoryTurn& turn = history.Turn(t);
    char turnText[kLongestDecimal];
    const std::size_t turnLength = PutDecimal(turn.turn, turnText);
    for (int r = 0; r < turn.raceCount; ++r) {
      const HistoryRace& race = turn.races[r];
      std::size_t nameLength = 0;
      const char* name = history.NameBytes(race.name, nameLength);
      std::memcpy(line, turnText, turnLength);
      std::size_t used = turnLength;
      line[used++] = ',';
      if (NeedsQuotes(name, nameLength)) {
        line[used++] = '"';
        for (std::size_t i = 0; i < nameLength; ++i) {
          if (name[i] == '"') line[used++] = '"';
          line[used++] = name[i];
        }
        line[used++] = '"';
      } else {
        std::memcpy(line + used, name, nameLength);
        used += nameLength;
      }
      std::int32_t numbers[5];
      FiguresOf(race, numbers);
      for (std::int32_t value : numbers) {
        line[used++] = ',';
        used += PutDecimal(value, line + used);
      }
      line[used++] = '\r';
      line[used++] = '\n';
      sink.Put(line, used);
    }
  }
}

bool MergeTurn(History& history, std::int32_t turn, const PlayerTable& table) {
  int keep = history.TurnCount();
  while (keep > 0 && history.Turn(keep - 1).turn >= turn) --keep;
  const bool dropped = keep < history.TurnCount() - 1 ||
                       (keep == history.TurnCount() - 1 && history.Turn(keep).turn != turn);
  history.KeepFirst(keep);
  history.AddTurn(turn);
  const int races = ShownRaces(table);
  for (int i = 0; i < races; ++i) {
    const PlayerRecord& race = table.players[i];
    const LineText shown = ShownName(race);
    std::size_t length = shown.Length();
    while (length > 0 && shown[length - 1] == ' ') --length;
    HistoryName name;
    for (std::size_t c = 0; c < length; ++c) name.Append(Utf8OfCp437(shown[c]));
    const std::int32_t figures[5] = {race.score, race.planets, race.starbases, race.capitalShips,
                                     race.freighters};
    history.AddRace(name, figures);
  }
  return dropped;
}

int MatchingRace(const HistoryTurn& from, int race, const HistoryTurn& in) {
  const HistoryNameId name = from.races[race].name;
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
  const bool dropped = MergeTurn(history, turn, table);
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
