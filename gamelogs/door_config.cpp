#include "gamelogs/door_config.h"

#include "common/number.h"
#include "gamelogs/door_files.h"
#include "platform/text_input.h"

namespace {

// Longer runs of characters are cut to this many before they are converted.
constexpr std::size_t kLongestNumber = 32;

// A number value: control characters, blanks and whole empty lines before
// it are passed over; the number is the run of characters above the blank
// that starts there, and the rest of its line is skipped. At the end of the
// file it is 0.
Outcome ReadNumber(TextFileReader& reader, std::int32_t& value) {
  value = 0;
  Outcome outcome = reader.SkipBlankSpace();
  if (!outcome.IsOk()) return outcome;
  bool ended = false;
  outcome = reader.AtEnd(ended);
  if (!outcome.IsOk() || ended) return outcome;
  LineText where = reader.Location();
  char run[kLongestNumber];
  std::size_t length = 0;
  outcome = reader.ReadWord(run, kLongestNumber, length);
  if (!outcome.IsOk()) return outcome;
  ParsedNumber number = ParseNumber(run, length);
  if (!number.converted) return Outcome::RuntimeError(dos::kInvalidNumericFormat, where);
  value = number.value;
  return reader.SkipLine();
}

// A 16-bit field keeps the low 16 bits, read as signed, with no range check.
Outcome ReadNumber(TextFileReader& reader, std::int16_t& value) {
  std::int32_t wide = 0;
  Outcome outcome = ReadNumber(reader, wide);
  value = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(wide)));
  return outcome;
}

}  // namespace

Outcome ReadDoorConfig(TextFileReader& reader, DoorConfig& config, std::int16_t& gamesToRun) {
  config = DoorConfig();
  gamesToRun = 0;
  Outcome outcome = ReadNumber(reader, config.number1);
  if (outcome.IsOk()) outcome = reader.ReadLine(config.text2);
  if (outcome.IsOk()) outcome = ReadNumber(reader, config.gameCount);
  if (outcome.IsOk()) outcome = ReadNumber(reader, config.number4);
  if (outcome.IsOk()) outcome = reader.ReadLine(config.text5);
  if (outcome.IsOk()) outcome = ReadNumber(reader, config.number6);
  if (outcome.IsOk()) outcome = ReadNumber(reader, config.number7);
  if (outcome.IsOk()) outcome = reader.ReadLine(config.text8);
  if (outcome.IsOk()) outcome = reader.ReadLine(config.text9);
  if (outcome.IsOk()) outcome = reader.ReadLine(config.text10);
  if (!outcome.IsOk()) return outcome;
  // Zero or negative counts stay as they are: then no game runs.
  gamesToRun = config.gameCount < kMostGamesToRun ? config.gameCount : kMostGamesToRun;
  return Outcome::Ok();
}

Outcome ReadDoorConfig(const PathText& workDir, DoorConfig& config, std::int16_t& gamesToRun) {
  return platform::ReadTextFile(
      InWorkDir(workDir, kDoorConfigName), kDoorConfigName, Outcome::Message(1, kDoorConfigMissing),
      [&](TextFileReader& reader) { return ReadDoorConfig(reader, config, gamesToRun); });
}
