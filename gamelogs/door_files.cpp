#include "gamelogs/door_files.h"

#include "common/number.h"
#include "platform/files.h"

GameName GameDirName(std::int16_t gameNumber) {
  GameName name(kGameDirPrefix);
  return name.Append(NumberText(gameNumber));
}

PathText InWorkDir(const PathText& workDir, const char* name) {
  // Plain concatenation: the root directory already ends in the separator
  // and then gives two in a row, which the system takes as one.
  PathText path(workDir);
  path.Append(platform::kPathSeparator);
  path.Append(name);
  return platform::FindIgnoringCase(path);
}

PathText LauncherFile(const PathText& workDir, const char* name) {
  PathText path(workDir);
  path.Append(platform::kPathSeparator);
  return path.Append(name);
}
