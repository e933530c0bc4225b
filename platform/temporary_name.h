// The name of a board's temporary file, `.rankvold-PID-N`, shared by the
// implementations of ReplacementFile: the run with process PID makes it,
// and a later run removes those that ended runs left behind.
#pragma once

#include <cstddef>

namespace platform {

constexpr char kTemporaryPrefix[] = ".rankvold-";

// Whether `name` is such a name, PID and N decimal numbers of at most nine
// digits; `pid` is then the run's.
inline bool IsTemporaryName(const char* name, long& pid) {
  const std::size_t prefix = sizeof kTemporaryPrefix - 1;
  for (std::size_t i = 0; i < prefix; ++i) {
    if (name[i] != kTemporaryPrefix[i]) return false;
  }
  long numbers[2] = {0, 0};
  const char* at = name + prefix;
  for (int part = 0; part < 2; ++part) {
    std::size_t digits = 0;
    for (; *at >= '0' && *at <= '9'; ++at, ++digits)
      numbers[part] = numbers[part] * 10 + (*at - '0');
    if (digits == 0 || digits > 9 || *at != (part == 0 ? '-' : '\0')) return false;
    if (part == 0) ++at;
  }
  pid = numbers[0];
  return pid > 0;
}

}  // namespace platform
