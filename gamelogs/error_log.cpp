/*
 * Takes the turn number from the fourth line of Error.Log: the path overload locates the file and
 * passes its reader to the other, which parses through ShrinkingWindow.
 */
#include "gamelogs/error_log.h"

#include "platform/text_input.h"

ParsedNumber ShrinkingWindow(const LineText& line, int column, int widest) {
  // Widest first, or 123 would be read as 1; "12ab" fails at widths 4 and 3, then gives 12.
  for (int width = widest; width >= 1; --width) {
    ParsedNumber number = ParseNumber(Substring(line, column, width));
    if (number.converted) return number;
  }
  return {};
}

Outcome ReadTurnNumber(TextFileReader& errorLog, std::int32_t& turnNumber) {
  LineText line;
  for (int i = 0; i < 4; ++i) {
    Outcome outcome = errorLog.ReadLine(line);
    if (!outcome.IsOk()) return outcome;
  }
  ParsedNumber turn = ShrinkingWindow(line, 18, 4);
  // On failure turnNumber keeps the caller's value.
  if (!turn.converted) return Outcome::Message(1, kErrorLogBroken).AtLine(4);
  turnNumber = turn.value;
  return Outcome::Ok();
}

Outcome ReadTurnNumber(const PathText& gameDir, std::int32_t& turnNumber) {
  PathText path(gameDir);
  path.Append("Error.Log");
  if (!path.Cut()) path = platform::FindIgnoringCase(path);
  return platform::ReadTextFile(
      path, "Error.Log", Outcome::Message(1, kTurnLogMissing),
      [&](TextFileReader& log) { return ReadTurnNumber(log, turnNumber); },
      platform::ReadAs::kDirectoryOwner);
}
