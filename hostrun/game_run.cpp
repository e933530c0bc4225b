#include "hostrun/game_run.h"

#include "common/number.h"
#include "common/text_file.h"
#include "hostrun/work_dir.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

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

int StartComputerPlayer(const PathText& workDir, const LineText& gameConfigLine) {
  PathText program = InWorkDir(workDir, kComputerPlayerName);
  LineText tail = Substring(gameConfigLine, 1, kLongestTail);
  return ReportStart(platform::RunProgram(program.CStr(), tail.Data(), tail.Length(),
                                          platform::Tail::kCommandTail));
}

int StartHost(const PathText& workDir, std::int16_t gameNumber) {
  PathText program = InWorkDir(workDir, kHostName);
  Text<16> gameDirName(kGameDirPrefix);
  gameDirName.Append(NumberText(gameNumber));
  // The directory is one argument, whatever characters its path holds.
  PathText gameDir = InWorkDir(workDir, gameDirName.CStr());
  return ReportStart(platform::RunProgram(program.CStr(), gameDir.Data(), gameDir.Length(),
                                          platform::Tail::kOneArgument));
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
