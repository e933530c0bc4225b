#include <windows.h>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/path_walk.h"
#include "platform/path_walk_win32.h"
#include "platform/win32_text.h"

namespace platform {

int LastError(int fallback) { return DosError(static_cast<int>(GetLastError()), fallback); }

std::size_t LastComponent(const PathText& path) {
  std::size_t start = path.Length();
  while (start > 0 && path[start - 1] != '\\' && path[start - 1] != '/' && path[start - 1] != ':') {
    --start;
  }
  return start;
}

bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

int CurrentDirectory(PathText& directory) {
  wchar_t name[PathText::kCapacity + 1];
  DWORD units = GetCurrentDirectoryW(PathText::kCapacity + 1, name);
  if (units == 0) return LastError(dos::kPathNotFound);
  // A larger count is the room that a longer name would need.
  if (units > PathText::kCapacity) return dos::kPathNotFound;
  if (!ToUtf8(name, static_cast<int>(units), directory)) return dos::kPathNotFound;
  return 0;
}

}  // namespace platform
