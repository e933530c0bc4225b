#include "gamelogs/host_logs.h"

#include "common/number.h"
#include "platform/text_input.h"

namespace {

// Race names end up in a display file sent to every caller's terminal, where
// an ESC or another control byte would act as a command: show them as "?".
Text<20> DisplaySafe(const LineText& name) {
  Text<20> safe;
  for (std::size_t i = 0; i < name.Length(); ++i) {
    unsigned char c = name[i];
    safe.Append(c < 32 || c == 127 ? '?' : static_cast<char>(c));
  }
  return safe;
}

// gameDir + name, found in any letter case.
PathText LogPath(const PathText& gameDir, const char* name) {
  PathText path(gameDir);
  path.Append(name);
  return path.Cut() ? path : platform::FindIgnoringCase(path);
}

}  // namespace

Outcome ReadScoreLog(TextFileReader& scoreLog, PlayerTable& table) {
  table = PlayerTable();
  LineText line;
  for (int i = 0; i < 2; ++i) {
    Outcome outcome = scoreLog.ReadLine(line);
    if (!outcome.IsOk()) return outcome;
  }
  struct Window {
    std::int32_t PlayerRecord::*field;
    int column;
    int widest;
  };
  static constexpr Window kWindows[] = {
      {&PlayerRecord::score, 15, 7},      {&PlayerRecord::planets, 24, 4},
      {&PlayerRecord::starbases, 33, 4},  {&PlayerRecord::capitalShips, 43, 5},
      {&PlayerRecord::freighters, 53, 5},
  };
  for (;;) {
    // The table has 11 slots: a twelfth race line is a broken log.
    long lineNumber = scoreLog.LineNumber();
    if (table.playerCount == kPlayerSlots) {
      return Outcome::Message(1, kScoreLogBroken).AtLine(lineNumber);
    }
    Outcome outcome = scoreLog.ReadLine(line);
    if (!outcome.IsOk()) return outcome;
    PlayerRecord& record = table.players[table.playerCount++];
    record.name = DisplaySafe(Substring(line, 2, 11));
    for (const Window& window : kWindows) {
      ParsedNumber number = ShrinkingWindow(line, window.column, window.widest);
      if (!number.converted) return Outcome::Message(1, kScoreLogBroken).AtLine(lineNumber);
      record.*window.field = number.value;
    }
    bool ended = false;
    outcome = scoreLog.AtEnd(ended);
    if (!outcome.IsOk()) return outcome;
    if (ended) return Outcome::Ok();
  }
}

Outcome ReadScoreLog(const PathText& gameDir, PlayerTable& table) {
  return platform::ReadTextFile(
      LogPath(gameDir, "Score.Log"), "Score.Log", Outcome::Message(1, kScoreLogMissing),
      [&](TextFileReader& log) { return ReadScoreLog(log, table); },
      platform::ReadAs::kDirectoryOwner);
}
