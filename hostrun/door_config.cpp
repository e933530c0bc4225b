#include "hostrun/door_config.h"

#include "common/number.h"
#include "hostrun/work_dir.h"
#include "platform/files.h"

namespace {

constexpr int kCarriageReturn = 13;
constexpr int kBlank = 32;
// Longer runs of characters are cut to this many before they are converted.
constexpr std::size_t kLongestNumber = 32;

// A number value: control characters, blanks and whole empty lines before
// it are passed over; the number is the run of characters above the blank
// that starts there, and the rest of its line is skipped. At the end of the
// file it is 0.
Outcome ReadNumber(TextFileReader& reader, std::int32_t& value) {
  value = 0;
  for (;;) {
    int c = 0;
    Outcome outcome = reader.Peek(c);
    if (!outcome.IsOk()) return outcome;
    if (c == TextFileReader::kEnd) return Outcome::Ok();
    if (c > kBlank) break;
    // A CR goes through SkipLine so that the reader counts the line.
    outcome = c == kCarriageReturn ? reader.SkipLine() : reader.Next(c);
    if (!outcome.IsOk()) return outcome;
  }
  LineText where = reader.Location();
  char run[kLongestNumber];
  std::size_t length = 0;
  while (length < kLongestNumber) {
    int c = 0;
    Outcome outcome = reader.Peek(c);
    if (!outcome.IsOk()) return outcome;
    if (c == TextFileReader::kEnd || c <= kBlank) break;
    outcome = reader.Next(c);
    if (!outcome.IsOk()) return outcome;
    run[length++] = static_cast<char>(c);
  }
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
  platform::InputFile file;
  if (file.Open(InWorkDir(workDir, kDoorConfigName).CStr()) != 0) {
    return Outcome::Message(1, kDoorConfigMissing);
  }
  TextFileReader reader(file, kDoorConfigName);
  Outcome outcome = ReadDoorConfig(reader, config, gamesToRun);
  if (!outcome.IsOk()) return outcome;
  int error = file.Close();
  if (error != 0) return Outcome::RuntimeError(error, kDoorConfigName);
  return Outcome::Ok();
}
