// What building a board and reading the logs cost, without process start.
#include <benchmark/benchmark.h>

#include <string>

#include "common/text_file.h"
#include "gamelogs/host_logs.h"
#include "scoreboard/board.h"
#include "scoreboard/board_file.h"
#include "scoreboard/history.h"
#include "tests/support/board_bytes.h"

namespace {

// Every call gives the same table, so runs can be compared. Scores climb from 450 to 10450, which
// mixes numbers of three, four and five digits.
PlayerTable ElevenRaces() {
  PlayerTable table;
  table.playerCount = 11;
  for (int i = 0; i < 11; ++i) {
    PlayerRecord& race = table.players[i];
    race.name = i % 2 == 0 ? "Lizards    " : "The Feds   ";
    race.score = 1000 * i + 450;
    race.planets = 10 + i;
    race.starbases = i;
    race.capitalShips = 20 + 3 * i;
    race.freighters = 5 + i;
  }
  return table;
}

// Counts what it is given and keeps nothing.
class CountingSink final : public ByteSink {
  // Returning 0 makes Put add the length to Count(), so the full size is known though no byte is
  // copied.
  int Take(const char*, std::size_t) override { return 0; }
};

void BuildWholeBoard(benchmark::State& state) {
  RunSettings settings;
  settings.style = static_cast<OutputStyle>(state.range(0));
  // Made before the loop, so that its cost is not timed.
  PlayerTable table = ElevenRaces();
  for (auto _ : state) {
    BoardLines lines = BuildBoardLines(settings, 42, table);
    CountingSink sink;
    // The null pointer stands where BuildBoardWithFullHistory passes its history; otherwise the
    // two loops make the same calls.
    BoardFileBytes(settings, lines, table, platform::LocalTime(), nullptr, sink);
    // Using the count keeps the compiler from dropping the work as unused.
    benchmark::DoNotOptimize(sink.Count());
  }
}
// Both ends are included: eight runs, with the style number as the argument.
BENCHMARK(BuildWholeBoard)->ArgName("style")->DenseRange(1, 8);

std::string ScoreLog() {
  std::string log = "Race Score\r\n----------\r\n";
  for (int i = 0; i < 11; ++i)
    log += " Feds              10     1        1          1         1\r\n";
  return log;
}

void ReadBothLogs(benchmark::State& state) {
  const std::string errorLog = "a\r\nb\r\nc\r\nTurn processed:  42\r\n";
  const std::string scoreLog = ScoreLog();
  for (auto _ : state) {
    // Source and reader are made anew in each pass, because both move forward as they are read: a
    // reused pair would be at its end from the second pass on.
    MemorySource errorSource(errorLog.data(), errorLog.size());
    TextFileReader errorReader(errorSource, "Error.Log");
    std::int32_t turn = 0;
    benchmark::DoNotOptimize(ReadTurnNumber(errorReader, turn).IsOk());
    MemorySource scoreSource(scoreLog.data(), scoreLog.size());
    TextFileReader scoreReader(scoreSource, "Score.Log");
    PlayerTable table;
    benchmark::DoNotOptimize(ReadScoreLog(scoreReader, table).IsOk());
  }
}
BENCHMARK(ReadBothLogs);

// A full history: 1,000 recorded turns of 11 races, as the CSV holds it.
std::string FullHistoryCsv() {
  // Being static, it keeps its turns between calls, so a later call merges the same turn numbers
  // into a history that already has them.
  static History history;
  PlayerTable table = ElevenRaces();
  for (int turn = 1; turn <= kHistoryTurns; ++turn) {
    // Each race drifts at its own rate: race 0 loses 30 a turn, race 10 gains 40. After 1,000
    // turns they stand at -29550 and 50450, so the CSV has negative scores too.
    for (int i = 0; i < 11; ++i) table.players[i].score += 7 * i - 30;
    MergeTurn(history, turn, table);
  }
  StringSink sink;
  WriteHistory(history, sink);
  return sink.bytes;
}

// What /Hist adds to a run with a full history, without the file system:
// parsing the CSV, merging the turn and writing the CSV again.
void RecordFullHistory(benchmark::State& state) {
  const std::string csv = FullHistoryCsv();
  static History history;
  PlayerTable table = ElevenRaces();
  for (auto _ : state) {
    MemorySource source(csv.data(), csv.size());
    TextFileReader reader(source, "Rankvold.csv");
    benchmark::DoNotOptimize(ReadHistory(reader, history).IsOk());
    // The CSV ends at kHistoryTurns, so this merge brings a new turn to a full history.
    MergeTurn(history, kHistoryTurns + 1, table);
    CountingSink sink;
    WriteHistory(history, sink);
    benchmark::DoNotOptimize(sink.Count());
  }
  // Only the CSV read counts as bytes processed, not the one written.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * csv.size()));
}
BENCHMARK(RecordFullHistory)->Unit(benchmark::kMicrosecond);

// The page (7) and the data (8) with the full history below the board.
void BuildBoardWithFullHistory(benchmark::State& state) {
  const std::string csv = FullHistoryCsv();
  static History history;
  MemorySource source(csv.data(), csv.size());
  TextFileReader reader(source, "Rankvold.csv");
  // SkipWithError does not leave the function; it makes the loop below run no passes.
  if (!ReadHistory(reader, history).IsOk()) state.SkipWithError("history not read");
  RunSettings settings;
  settings.style = static_cast<OutputStyle>(state.range(0));
  PlayerTable table = ElevenRaces();
  for (auto _ : state) {
    // The board's turn is the last one in the history.
    BoardLines lines = BuildBoardLines(settings, kHistoryTurns, table);
    CountingSink sink;
    BoardFileBytes(settings, lines, table, platform::LocalTime(), &history, sink);
    benchmark::DoNotOptimize(sink.Count());
  }
}
BENCHMARK(BuildBoardWithFullHistory)
    ->ArgName("style")
    ->DenseRange(7, 8)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
