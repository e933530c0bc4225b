// The expected boards and fixture logs of tests/data/boards.
#pragma once

#include <string>

#include "tests/support/process_runner.h"

inline const std::string kData = BOARD_DATA_DIR;

inline std::string Expected(const std::string& name) {
  return ReadFile(kData + "/expected/" + name);
}
