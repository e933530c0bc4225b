// The end-to-end tests of the board file: a scratch directory with fixture
// logs, and the expected boards of tests/data/boards.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/expected_boards.h"
#include "tests/support/process_runner.h"

inline const char* const kBadPath = "The Path you gave is messed up.  Aborting Rankvold.";

// A scratch directory with the fixture logs `logSet` in `gameDir` ("" for
// the directory itself).
class Game {
 public:
  explicit Game(const std::string& logSet, const std::string& gameDir = "game1") {
    std::string target = gameDir.empty() ? dir_.path() : dir_ / gameDir;
    std::filesystem::create_directories(PathOf(target));
    for (const char* log : {"Error.Log", "Score.Log"}) {
      std::filesystem::copy_file(PathOf(kData + "/logs/" + logSet + "/" + log),
                                 PathOf(target + "/" + log));
    }
  }
  std::string operator/(const std::string& name) const { return dir_ / name; }
  const std::string& path() const { return dir_.path(); }

  ProgramRun Run(const std::vector<std::string>& arguments, RunOptions options = {}) const {
    options.workingDirectory = dir_.path();
    return RunProgram(RANKVOLD_PATH, arguments, options);
  }

 private:
  TemporaryDirectory dir_;
};

// What a run added to the tree: entries of `after` not in `before`.
inline std::vector<std::string> Added(const std::vector<std::string>& before,
                                      const std::vector<std::string>& after) {
  std::set<std::string> old(before.begin(), before.end());
  std::vector<std::string> added;
  for (const std::string& entry : after) {
    if (!old.count(entry)) added.push_back(entry);
  }
  return added;
}

inline bool HoldsTemporary(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    if (std::filesystem::path(entry).filename().string().rfind(".rankvold-", 0) == 0) return true;
  }
  return false;
}
