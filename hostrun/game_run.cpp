#include "hostrun/game_run.h"

#include "common/number.h"
#include "common/text_file.h"
#include "hostrun/work_dir.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/text_input.h"

namespace {

// "Dos Error #N", then the program's path and the reason. The system's
// code is shown as it is; a cause counts as DOS's 5.
int ReportStart(int code, const PathText& program) {
  if (code != 0) {
    LineText line(kStartFailed);
    line.Append(NumberText(DosNumberOf(code)));
    platform::WriteConsoleLine(line);
    platform::WriteConsoleLine(Outcome::MakeDetailLine(program, ReasonOf(code)));
  }
  return code;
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

LineText ComputerPlayerTail(const LineText& gameConfigLine) {
  return Substring(gameConfigLine, 1, kLongestTail);
}

int StartComputerPlayer(const PathText& workDir, const LineText& gameConfigLine) {
  PathText program = InWorkDir(workDir, kComputerPlayerName);
  LineText tail = ComputerPlayerTail(gameConfigLine);
  return ReportStart(platform::RunProgram(program.CStr(), tail.Data(), tail.Length(),
                                          platform::Tail::kCommandTail),
                     program);
}

int StartHost(const PathText& workDir, std::int16_t gameNumber) {
  PathText program = InWorkDir(workDir, kHostName);
  Text<16> gameDirName(kGameDirPrefix);
  gameDirName.Append(NumberText(gameNumber));
  // The directory is one argument, whatever characters its path holds.
  PathText gameDir = InWorkDir(workDir, gameDirName.CStr());
  return ReportStart(platform::RunProgram(program.CStr(), gameDir.Data(), gameDir.Length(),
                                          platform::Tail::kOneArgument),
                     program);
}

namespace {

Outcome RunGames(const PathText& workDir, int dayOfWeek, std::int16_t gamesToRun,
                 platform::TextInput& configList, platform::TextInput& nameList) {
  for (std::int16_t gameNumber = 1; gameNumber <= gamesToRun; ++gameNumber) {
    // Both lines are read for every game, due or not, so that line n of
    // each list stays with game n.
    LineText gameConfigLine;
    LineText gameNameLine;
    Outcome outcome = configList.Judge(configList.Reader().ReadLine(gameConfigLine));
    if (outcome.IsOk()) outcome = nameList.Judge(nameList.Reader().ReadLine(gameNameLine));
    if (!outcome.IsOk()) return outcome;
    if (IsDueToday(gameNameLine, dayOfWeek)) {
      if (WantsComputerPlayer(gameConfigLine)) StartComputerPlayer(workDir, gameConfigLine);
      StartHost(workDir, gameNumber);
    } else {
      platform::WriteConsoleLine(kNotDueToday);
    }
  }
  return Outcome::Ok();
}

}  // namespace

Outcome RunDueGames(const PathText& workDir, int dayOfWeek, std::int16_t gamesToRun) {
  platform::TextInput configList(kGameConfigName);
  platform::TextInput nameList(kGameNameListName);
  Outcome outcome = configList.Open(InWorkDir(workDir, kGameConfigName),
                                    Outcome::Message(1, kGameConfigMissing, kLogIntoDoor));
  if (outcome.IsOk()) {
    outcome = nameList.Open(InWorkDir(workDir, kGameNameListName),
                            Outcome::Message(1, kGameNameMissing, kLogIntoDoor));
  }
  if (outcome.IsOk()) {
    outcome = RunGames(workDir, dayOfWeek, gamesToRun, configList, nameList);
  }
  if (outcome.IsOk()) outcome = configList.Close();
  if (outcome.IsOk()) outcome = nameList.Close();
  return outcome;
}

Outcome DeleteGameConfig(const PathText& workDir) {
  return Outcome::FromError(platform::DeleteFile(InWorkDir(workDir, kGameConfigName).CStr()),
                            kGameConfigName);
}
