/*
 * Writes the board's data as one JSON object, piece by piece, with commas and line breaks placed
 * by hand. WriteBoardJson puts the game, the turn, the races, the totals and the leaders, then
 * either closes the object itself or leaves that to PutHistory. Names from the table are converted
 * to UTF-8 by PutName, while those of the history are UTF-8 already. PutHistory spells the changes
 * with PutMember, but each race of the recorded turns with a HistoryEntry.
 */
#include "scoreboard/board_json.h"

#include <cstring>

#include "common/number.h"
#include "screen/cp437.h"

namespace {

// The name as the board shows it, without its trailing blanks, as a JSON
// string in UTF-8.
void PutName(const PlayerRecord& race, ByteSink& sink) {
  const LineText name = ShownName(race);
  std::size_t length = name.Length();
  while (length > 0 && name[length - 1] == ' ') --length;
  sink.Put('"');
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = name[i];
    // A quote or a backslash would end or bend the JSON string, so a backslash goes before it.
    if (c == '"' || c == '\\') sink.Put('\\');
    sink.Put(Utf8OfCp437(c));
  }
  sink.Put('"');
}

// The separator follows the member unless it is the last: "score" with 1200 gives "score": 1200
// and then a comma and a blank. The name is put unescaped, so it must need no escaping.
void PutMember(const char* name, std::int64_t value, bool last, ByteSink& sink) {
  sink.Put('"');
  sink.Put(name);
  sink.Put("\": ");
  sink.Put(NumberText(value));
  if (!last) sink.Put(", ");
}

// Leaves the object open after a comma: at least one PutMember must follow, the last of them with
// `last` set, and then PutListEnd.
void PutSlot(int slot, const PlayerRecord& race, ByteSink& sink) {
  sink.Put("{\"slot\": ");
  sink.Put(NumberText(slot));
  sink.Put(", \"name\": ");
  PutName(race, sink);
  sink.Put(", ");
}

void PutListEnd(bool last, ByteSink& sink) { sink.Put(last ? "}\n" : "},\n"); }

// In the order of the counts arrays and of totals.values, which are read with the same index;
// kPercents follows it too.
constexpr const char* kCounts[4] = {"planets", "starbases", "capitalShips", "freighters"};
constexpr const char* kPercents[4] = {"planetsPercent", "starbasesPercent", "capitalShipsPercent",
                                      "freightersPercent"};

// A history name, already UTF-8, as a JSON string.
void PutHistoryName(const HistoryName& name, ByteSink& sink) {
  sink.Put('"');
  for (std::size_t i = 0; i < name.Length(); ++i) {
    const unsigned char c = name[i];
    if (c == '"' || c == '\\') sink.Put('\\');
    if (c < 32) {
      static const char kHex[] = "0123456789abcdef";
      sink.Put("\\u00");
      sink.Put(kHex[c >> 4]);
      sink.Put(kHex[c & 15]);
    } else {
      sink.Put(static_cast<char>(c));
    }
  }
  sink.Put('"');
}

// The order in which FiguresOf fills its array, and so that of change.differences.
constexpr const char* kFigures[5] = {"score", "planets", "starbases", "capitalShips", "freighters"};
// The same as they follow a name, as PutMember spells them.
struct Key {
  const char* text;
  std::size_t length;
};
template <std::size_t N>
constexpr Key KeyOf(const char (&text)[N]) {
  // N counts the terminating zero, which must not reach the output: the score key has N = 12 and
  // length 11.
  return {text, N - 1};
}
constexpr Key kFigureKeys[5] = {KeyOf(", \"score\": "), KeyOf(", \"planets\": "),
                                KeyOf(", \"starbases\": "), KeyOf(", \"capitalShips\": "),
                                KeyOf(", \"freighters\": ")};

// One race of the history as PutHistoryName and PutMember spell it, in
// a buffer of its own: a name of 48 bytes, each escaped as \u00XX at
// most, and five numbers with their keys fit.
struct HistoryEntry {
  // Nothing checks the bounds while adding, so the size must cover the worst case: 290 bytes for
  // the quoted name (48 * 6 + 2), 73 for the five keys, 55 for five 32-bit numbers, 17 for the
  // opening and 1 for the brace, 436 in all. A longer name or another key needs this sum done
  // again.
  char bytes[512];
  std::size_t used = 0;

  void Add(const Key& key) {
    std::memcpy(bytes + used, key.text, key.length);
    used += key.length;
  }
  void AddNumber(std::int64_t value) { used += PutDecimal(value, bytes + used); }
  void AddName(const char* name, std::size_t length) {
    static const char kHex[] = "0123456789abcdef";
    bytes[used++] = '"';
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned char c = static_cast<unsigned char>(name[i]);
      if (c == '"' || c == '\\') bytes[used++] = '\\';
      if (c < 32) {
        std::memcpy(bytes + used, "\\u00", 4);
        bytes[used + 4] = kHex[c >> 4];
        bytes[used + 5] = kHex[c & 15];
        used += 6;
      } else {
        bytes[used++] = static_cast<char>(c);
      }
    }
    bytes[used++] = '"';
  }
};

// "changes": each race of the board that the turn before had; "history":
// every recorded turn's races.
void PutHistory(const History& history, ByteSink& sink) {
  sink.Put("  \"changes\": [");
  // The newest turn; the history must hold at least one.
  const HistoryTurn& now = history.Turn(history.TurnCount() - 1);
  bool first = true;
  for (int i = 0; i < now.raceCount; ++i) {
    RaceChange change;
    // False for a race without a match in the turn before, and for all races when there is only
    // one turn. As races can be skipped, `first` and not the index decides about the comma.
    if (!ChangeOf(history, i, change)) continue;
    sink.Put(first ? "\n    {\"slot\": " : ",\n    {\"slot\": ");
    first = false;
    sink.Put(NumberText(i + 1));
    sink.Put(", \"name\": ");
    PutHistoryName(history.Name(now.races[i].name), sink);
    sink.Put(", ");
    for (int c = 0; c < 5; ++c) PutMember(kFigures[c], change.differences[c], false, sink);
    PutMember("rankBefore", change.rankBefore, false, sink);
    // A race's place in the turn is its rank, so the rank and the slot are the same number.
    PutMember("rank", i + 1, true, sink);
    sink.Put('}');
  }
  // With no change the bracket closes on its own line, giving an empty list.
  sink.Put(first ? "],\n" : "\n  ],\n");
  sink.Put("  \"history\": [\n");
  for (int t = 0; t < history.TurnCount(); ++t) {
    const HistoryTurn& turn = history.Turn(t);
    sink.Put("    {\"turn\": ");
    sink.Put(NumberText(turn.turn));
    sink.Put(", \"races\": [");
    for (int r = 0; r < turn.raceCount; ++r) {
      // A race is many short pieces: made whole, then given to the sink.
      HistoryEntry entry;
      // The comma goes before each race but the first, so the entry needs no look ahead to the
      // next one.
      entry.Add(r == 0 ? KeyOf("\n      {\"name\": ") : KeyOf(",\n      {\"name\": "));
      std::size_t length = 0;
      const char* name = history.NameBytes(turn.races[r].name, length);
      entry.AddName(name, length);
      std::int32_t figures[5];
      FiguresOf(turn.races[r], figures);
      for (int c = 0; c < 5; ++c) {
        entry.Add(kFigureKeys[c]);
        entry.AddNumber(figures[c]);
      }
      entry.Add(KeyOf("}"));
      sink.Put(entry.bytes, entry.used);
    }
    sink.Put(turn.raceCount == 0 ? "]}" : "\n    ]}");
    sink.Put(t == history.TurnCount() - 1 ? "\n" : ",\n");
  }
  sink.Put("  ]\n}\n");
}

}  // namespace

void WriteBoardJson(const BoardLines& lines, const PlayerTable& table, const History* history,
                    ByteSink& sink) {
  const int races = ShownRaces(table);
  const BoardTotals totals = TotalsOf(table);
  sink.Put("{\n  \"game\": ");
  sink.Put(NumberText(lines.gameNumber));
  sink.Put(",\n  \"turn\": ");
  sink.Put(NumberText(lines.turnNumber));
  sink.Put(",\n  \"races\": [\n");
  for (int i = 0; i < races; ++i) {
    const PlayerRecord& race = table.players[i];
    const std::int32_t counts[4] = {race.planets, race.starbases, race.capitalShips,
                                    race.freighters};
    sink.Put("    ");
    PutSlot(i + 1, race, sink);
    PutMember("score", race.score, false, sink);
    for (int c = 0; c < 4; ++c) PutMember(kCounts[c], counts[c], c == 3, sink);
    PutListEnd(i == races - 1, sink);
  }
  sink.Put("  ],\n  \"totals\": {");
  for (int c = 0; c < 4; ++c) PutMember(kCounts[c], totals.values[c], c == 3, sink);
  sink.Put("},\n  \"leaders\": [\n");
  // The races of the leaders' rows: the first three of the table.
  const int leaders = races < 3 ? races : 3;
  for (int i = 0; i < leaders; ++i) {
    const PlayerRecord& race = table.players[i];
    const std::int32_t counts[4] = {race.planets, race.starbases, race.capitalShips,
                                    race.freighters};
    sink.Put("    ");
    PutSlot(i + 1, race, sink);
    for (int c = 0; c < 4; ++c) {
      // Each share is taken of the whole table's total, not of the leaders' sum.
      PutMember(kPercents[c], Percentage(counts[c], totals.values[c]), c == 3, sink);
    }
    PutListEnd(i == leaders - 1, sink);
  }
  // Another member follows only with a history, so only then does the list end with a comma.
  // PutHistory then closes the outer object too.
  if (history != nullptr) {
    sink.Put("  ],\n");
    return PutHistory(*history, sink);
  }
  sink.Put("  ]\n}\n");
}
