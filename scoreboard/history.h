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

// A name's place in its history's table of names: equal names have equal
// ids, so that races are matched across turns by comparing ids. 0 is none.
using HistoryNameId = std::uint16_t;

struct HistoryRace {
  HistoryNameId name = 0;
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

// The newest kHistoryTurns turns in turn order, in a fixed ring, and each
// distinct name of theirs once. Every member is constant-initialised to
// zero, so that a History with static storage lies in zero-filled memory
// that only a run which records a history ever touches, and then only as
// far as its turns and names reach.
class History {
 public:
  int TurnCount() const { return count_; }
  // 0 is the oldest kept.
  const HistoryTurn& Turn(int index) const { return turns_[(first_ + index) % kHistoryTurns]; }
  HistoryName Name(HistoryNameId id) const;
  // The same without a copy, for writers of many names.
  const char* NameBytes(HistoryNameId id, std::size_t& length) const;
  void Clear();
  // Appends turn `turn` with no race yet, forgetting the oldest turn when
  // full.
  void AddTurn(std::int32_t turn);
  // Adds a race to the newest turn; false when it holds kPlayerSlots races.
  // The name is at most HistoryName::kCapacity bytes.
  bool AddRace(const char* name, std::size_t length, const std::int32_t (&figures)[5]);
  bool AddRace(const HistoryName& name, const std::int32_t (&figures)[5]) {
    return AddRace(name.Data(), name.Length(), figures);
  }
  // Forgets the turns from `index` on.
  void KeepFirst(int index);

 private:
  // Every race of the ring may have a name of its own.
  static constexpr int kMostNames = kHistoryTurns * kPlayerSlots;
  static_assert(kMostNames < 65536, "name ids are 16 bits");
  // Open addressing, linear probing: a power of two, at most seven-tenths
  // full even when every race has a name of its own.
  static constexpr int kNameSlots = 16384;
  static_assert(kNameSlots * 7 >= kMostNames * 10, "the name table is too small");

  struct StoredName {
    std::uint8_t length = 0;
    char bytes[HistoryName::kCapacity] = {};
  };

  HistoryTurn& Newest() { return turns_[(first_ + count_ - 1) % kHistoryTurns]; }
  void Forget(const HistoryTurn& turn);
  HistoryNameId Keep(const char* name, std::size_t length, HistoryNameId likely);
  void Release(HistoryNameId id);
  static int HomeSlot(const char* name, std::size_t length);
  bool Is(HistoryNameId id, const char* name, std::size_t length) const;

  HistoryTurn turns_[kHistoryTurns] = {};
  int first_ = 0;
  int count_ = 0;
  // Indexed by id - 1: the name, how many races of the ring have it.
  StoredName names_[kMostNames] = {};
  std::uint16_t uses_[kMostNames] = {};
  // Ids below usedIds_ have been handed out; freed ones wait in freeIds_.
  std::uint16_t freeIds_[kMostNames] = {};
  int freeCount_ = 0;
  int usedIds_ = 0;
  std::uint16_t slots_[kNameSlots] = {};
};

// Parses the CSV; a line that is not one of ours is a message with "line N"
// as its detail.
Outcome ReadHistory(TextFileReader& csv, History& history);
void WriteHistory(const History& history, ByteSink& sink);

// Puts the table's races as turn `turn` in their place: after the last
// turn, or instead of the same turn and every later one. Says whether
// later turns were dropped.
bool MergeTurn(History& history, std::int32_t turn, const PlayerTable& table);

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
