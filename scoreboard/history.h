// The game's score history: Rankvold.csv in the game directory, one line
// per race per turn, read, merged with this turn and written back whole.
// It is data beside the board, never part of its 21 rows. The layout is
// in rankvold(5).
#pragma once

#include <cstdint>

#include "common/byte_sink.h"
#include "common/run_error.h"
#include "common/text.h"
#include "common/text_file.h"
#include "gamelogs/host_logs.h"

// The turns kept: a game of VGA Planets rarely passes a few hundred.
constexpr int kHistoryTurns = 1000;

constexpr const char* kHistoryHeader = "turn,name,score,planets,starbases,capitalShips,freighters";
constexpr const char* kHistoryUnreadable = "The score history could not be read: left as it is.";

// A name as the board shows it, without trailing blanks, in UTF-8: 11
// characters of code page 437 take at most 33 bytes.
using HistoryName = Text<48>;

struct HistoryRace {
  HistoryName name;
  std::int32_t score = 0;
  std::int32_t planets = 0;
  std::int32_t starbases = 0;
  std::int32_t capitalShips = 0;
  std::int32_t freighters = 0;
};

struct HistoryTurn {
  std::int32_t turn = 0;
  int raceCount = 0;
  HistoryRace races[kPlayerSlots];
};

// The newest kHistoryTurns turns in turn order, in a fixed ring.
class History {
 public:
  int TurnCount() const { return count_; }
  // 0 is the oldest kept.
  const HistoryTurn& Turn(int index) const { return turns_[(first_ + index) % kHistoryTurns]; }
  HistoryTurn& Turn(int index) { return turns_[(first_ + index) % kHistoryTurns]; }
  void Clear() { first_ = count_ = 0; }
  // Appends, forgetting the oldest turn when full.
  HistoryTurn& Add();
  // Forgets the turns from `index` on.
  void KeepFirst(int index) { count_ = index < count_ ? index : count_; }

 private:
  HistoryTurn turns_[kHistoryTurns];
  int first_ = 0;
  int count_ = 0;
};

// The turn's races as the history records them.
void RecordedTurn(std::int32_t turn, const PlayerTable& table, HistoryTurn& recorded);

// Parses the CSV; a line that is not one of ours is a message with "line N"
// as its detail.
Outcome ReadHistory(TextFileReader& csv, History& history);
void WriteHistory(const History& history, ByteSink& sink);

// Puts `recorded` in its place: after the last turn, or instead of the
// same turn and every later one. Says whether later turns were dropped.
bool MergeTurn(History& history, const HistoryTurn& recorded);

// Where a race stood in another turn: the same name, and among equal names
// the same place in order of appearance. -1 when the turn does not have it.
int MatchingRace(const HistoryTurn& from, int race, const HistoryTurn& in);

// gameDir + "Rankvold.csv" in any letter case: read, merged with this
// turn, replaced atomically (the old file first copied to Rankvold.csv.bak
// when later turns are dropped). `usable` says whether `history` holds the
// merged turns for the page and the data, even when writing failed.
Outcome RecordHistory(const PathText& gameDir, std::int32_t turn, const PlayerTable& table,
                      History& history, bool& usable);

// A race of the newest turn against the turn before it: the differences
// in score, planets, starbases, capital ships and freighters, and its row
// then. False for a race new this turn, or with one turn recorded.
struct RaceChange {
  int rankBefore = 0;
  std::int64_t differences[5] = {0, 0, 0, 0, 0};
};
bool ChangeOf(const History& history, int race, RaceChange& change);

// A race's figures in the order of the CSV's columns.
void FiguresOf(const HistoryRace& race, std::int32_t (&figures)[5]);
