#include "hostrun/game_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hostrun/work_dir.h"
#include "platform/files.h"

namespace {

TEST(WorkDir, RootGivesTwoSeparatorsInARow) {
  // No separator is added or removed, so names formed from the root (which
  // ends in one) hold two in a row; the system reads them as one.
  std::string root = std::filesystem::current_path().root_path().string();
  ASSERT_EQ(root.back(), platform::kPathSeparator);
  PathText name = InWorkDir(PathText(root.c_str()), "NO-SUCH-DAILYHOST-FILE.CFG");
  EXPECT_EQ(std::string(name.CStr()), root + platform::kPathSeparator + "NO-SUCH-DAILYHOST-FILE.CFG");
}

}  // namespace
