#include "hostrun/game_run.h"

#include "common/number.h"
#include "common/text_file.h"
#include "hostrun/work_dir.h"
#include "platform/console.h"
#include "platform/files.h"

namespace {

constexpr long kWeekDays = 7;

// The last seven characters of the game's name line are its week, Sunday
// first; a shorter line counts from Sunday and is never due past its end.
bool IsDueToday(const LineText& gameNameLine, int dayOfWeek) {
  long length = static_cast<long>(gameNameLine.Length());
  LineText weekMask = Substring(gameNameLine, length - kWeekDays + 1, kWeekDays);
  LineText dayFlag = Substring(weekMask, dayOfWeek + 1, 1);
  return dayFlag == "1";
}

// A line ending in "/" asks for the host alone.
bool WantsComputerPlayer(const LineText& gameConfigLine) {
  return gameConfigLine.Empty() || gameConfigLine[gameConfigLine.Length() - 1] != '/';
}

int ReportStart(int code) {
  if (code != 0) {
    LineText line(kStartFailed);
    line.Append(NumberText(code));
    platform::WriteConsoleLine(line);
  }
  return code;
}

Outcome CloseList(platform::InputFile& file, const char* name) {
  int error = file.Close();
  if (error != 0) return Outcome::RuntimeError(error, name);
  return Outcome::Ok();
}

}  // namespace

void SplitCommandTail(const LineText& tail, CommandWords& words) {
  std::size_t length = tail.Length() < kLongestTail ? tail.Length() : kLongestTail;
  words.count = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < length; ++i) {
    char c = static_cast<char>(tail[i]);
    // A NUL cannot be part of an argument, so it parts words as well.
    bool separator = c == ' ' || c == '\t' || c == '\0';
    words.text[i] = separator ? '\0' : c;
    if (!separator && !inWord) words.words[words.count++] = &words.text[i];
    inWord = !separator;
  }
  words.text[length] = '\0';
}

int StartComputerPlayer(const PathText& workDir, const LineText& gameConfigLine) {
  PathText program = InWorkDir(workDir, kComputerPlayerName);
  CommandWords words;
  SplitCommandTail(gameConfigLine, words);
  return ReportStart(platform::RunProgram(program.CStr(), words.words, words.count));
}

int StartHost(const PathText& workDir, std::int16_t gameNumber) {
  PathText program = InWorkDir(workDir, kHostName);
  Text<16> gameDirName(kGameDirPrefix);
  gameDirName.Append(NumberText(gameNumber));
  // The directory is one argument, whatever characters its path holds.
  PathText gameDir = InWorkDir(workDir, gameDirName.CStr());
  const char* arguments[] = {gameDir.CStr()};
  return ReportStart(platform::RunProgram(program.CStr(), arguments, 1));
}

Outcome RunDueGames(const PathText& workDir, int dayOfWeek, std::int16_t gamesToRun) {
  platform::InputFile configFile;
  if (configFile.Open(InWorkDir(workDir, kGameConfigName).CStr()) != 0) {
    return Outcome::Message(1, kGameConfigMissing, kLogIntoDoor);
  }
  platform::InputFile nameFile;
  if (nameFile.Open(InWorkDir(workDir, kGameNameName).CStr()) != 0) {
    return Outcome::Message(1, kGameNameMissing, kLogIntoDoor);
  }
  TextFileReader configList(configFile, kGameConfigName);
  TextFileReader nameList(nameFile, kGameNameName);
  for (std::int16_t gameNumber = 1; gameNumber <= gamesToRun; ++gameNumber) {
    // Both lines are read for every game, due or not, so that line n of
    // each list stays with game n.
    LineText gameConfigLine;
    LineText gameNameLine;
    Outcome outcome = configList.ReadLine(gameConfigLine);
    if (outcome.IsOk()) outcome = nameList.ReadLine(gameNameLine);
    if (!outcome.IsOk()) return outcome;
    if (IsDueToday(gameNameLine, dayOfWeek)) {
      if (WantsComputerPlayer(gameConfigLine)) StartComputerPlayer(workDir, gameConfigLine);
      StartHost(workDir, gameNumber);
    } else {
      platform::WriteConsoleLine(kNotDueToday);
    }
  }
  Outcome outcome = CloseList(configFile, kGameConfigName);
  if (outcome.IsOk()) outcome = CloseList(nameFile, kGameNameName);
  return outcome;
}

Outcome DeleteGameConfig(const PathText& workDir) {
  int error = platform::DeleteFile(InWorkDir(workDir, kGameConfigName).CStr());
  if (error != 0) return Outcome::RuntimeError(error, kGameConfigName);
  return Outcome::Ok();
}
