#include "gamelogs/door_lists.h"

#include "common/text_file.h"
#include "platform/process.h"

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes a UTF-8 character that starts with `c` takes; 0 for a byte
// that starts none.
std::size_t CharacterLength(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

Outcome OpenGameConfig(const PathText& workDir, platform::TextInput& list, PathText& path,
                       bool& taken) {
  Outcome missing = Outcome::Message(1, kGameConfigMissing, kLogIntoDoor);
  path = InWorkDir(workDir, kGameConfigName);
  taken = false;
  Outcome outcome = list.Open(path, missing);
  if (outcome.IsOk() || outcome.Reason() != ReasonOf(dos::kFileNotFound)) return outcome;
  PathText takenPath = LauncherFile(workDir, kTakenGameConfigName);
  if (!list.Open(takenPath, missing).IsOk()) return outcome;
  path = takenPath;
  taken = true;
  return Outcome::Ok();
}

}  // namespace

bool IsDueToday(const LineText& gameNameLine, int dayOfWeek) {
  constexpr long kWeekDays = 7;
  long length = static_cast<long>(gameNameLine.Length());
  LineText weekMask = Substring(gameNameLine, length - kWeekDays + 1, kWeekDays);
  LineText dayFlag = Substring(weekMask, dayOfWeek + 1, 1);
  return dayFlag == "1";
}

bool WantsComputerPlayer(const LineText& gameConfigLine) {
  return gameConfigLine.Empty() || gameConfigLine[gameConfigLine.Length() - 1] != '/';
}

// Where the system needs whole characters, a cut that falls inside a UTF-8
// character of the line moves back to its start. A line in a DOS code page
// has no such sequence at the cut, and keeps all 126 bytes.
LineText ComputerPlayerTail(const LineText& gameConfigLine) {
  std::size_t kept = kLongestTail;
  if (platform::kTailCutOnWholeCharacters && gameConfigLine.Length() > kept &&
      IsContinuation(gameConfigLine[kept])) {
    std::size_t lead = kept;
    while (lead > 0 && kept - lead < 3 && IsContinuation(gameConfigLine[lead])) --lead;
    std::size_t length = CharacterLength(gameConfigLine[lead]);
    bool whole = length > kept - lead && lead + length <= gameConfigLine.Length();
    for (std::size_t i = lead + 1; whole && i < lead + length; ++i) {
      whole = IsContinuation(gameConfigLine[i]);
    }
    if (whole) kept = lead;
  }
  return Substring(gameConfigLine, 1, static_cast<long>(kept));
}

Outcome DoorLists::Open(const PathText& workDir) {
  Outcome outcome = OpenGameConfig(workDir, config, configPath, taken);
  if (!outcome.IsOk()) return outcome;
  return names.Open(InWorkDir(workDir, kGameNameListName),
                    Outcome::Message(1, kGameNameMissing, kLogIntoDoor));
}

Outcome DoorLists::Read(GameLines& lines) {
  Outcome outcome = config.Judge(config.Reader().ReadLine(lines.config));
  if (outcome.IsOk()) outcome = names.Judge(names.Reader().ReadLine(lines.name));
  return outcome;
}

Outcome DoorLists::Close() {
  Outcome outcome = config.Close();
  return outcome.IsOk() ? names.Close() : outcome;
}
