#include "platform/arguments.h"

#include <windows.h>

#include <cstddef>

#include "platform/command_line.h"

namespace platform {

namespace {

// A command line holds at most 32767 UTF-16 units, each at most three bytes
// of UTF-8, and at most one argument for every two units.
constexpr std::size_t kLongestCommandLine = 32767;
char utf8Line[kLongestCommandLine * 3];
char storage[kLongestCommandLine * 3 + 1];
char* pointers[kLongestCommandLine / 2 + 2];

}  // namespace

void ReadProgramArguments(int& count, char**& arguments) {
  const wchar_t* line = GetCommandLineW();
  int units = lstrlenW(line);
  if (units <= 0 || static_cast<std::size_t>(units) > kLongestCommandLine) return;
  int bytes =
      WideCharToMultiByte(CP_UTF8, 0, line, units, utf8Line, sizeof utf8Line, nullptr, nullptr);
  if (bytes <= 0) return;
  const int capacity = static_cast<int>(sizeof pointers / sizeof pointers[0]) - 1;
  int taken =
      SplitDosCommandLine(utf8Line, static_cast<std::size_t>(bytes), storage, pointers, capacity);
  pointers[taken] = nullptr;
  count = taken;
  arguments = pointers;
}

}  // namespace platform
