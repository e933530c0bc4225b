// When a file was last written, as a reader of the door asks it: whether
// a player's turn file came in after the host last ran.
#pragma once

#include <cstdint>

namespace platform {

struct FileTime {
  bool regular = false;  // a regular file itself, not a link or a directory
  std::int64_t secondsSinceEpoch = 0;
  std::int32_t nanoseconds = 0;  // within the second

  bool After(const FileTime& other) const {
    return secondsSinceEpoch != other.secondsSinceEpoch
               ? secondsSinceEpoch > other.secondsSinceEpoch
               : nanoseconds > other.nanoseconds;
  }
};

// The entry at `path` itself (a link is not followed): 0 and its time,
// or the DOS number of why it cannot be looked at.
int LastWritten(const char* path, FileTime& time);

}  // namespace platform
