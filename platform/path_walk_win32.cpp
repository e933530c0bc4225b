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

namespace {

// The devices that a board may be written to: thrown away or shown.
constexpr const wchar_t* kQuietDevices[] = {L"NUL", L"CON", L"CONIN$", L"CONOUT$"};

wchar_t Upper(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Whether `text`, `length` units, is `word` in any letter case.
bool IsWord(const wchar_t* text, std::size_t length, const wchar_t* word) {
  std::size_t i = 0;
  for (; i < length && word[i] != L'\0'; ++i) {
    if (Upper(text[i]) != word[i]) return false;
  }
  return i == length && word[i] == L'\0';
}

// The device that a name of a folder's entry stands for in every folder:
// the name up to its extension or stream, blanks at its end left out, and
// colons at the end of the path too.
PathKind ByName(const WidePath& path, bool& device) {
  device = false;
  std::size_t end = static_cast<std::size_t>(path.length);
  while (end > 0 && path.data[end - 1] == L':') --end;
  std::size_t start = end;
  while (start > 0 && path.data[start - 1] != L'\\' && path.data[start - 1] != L'/' &&
         path.data[start - 1] != L':') {
    --start;
  }
  std::size_t stop = start;
  while (stop < end && path.data[stop] != L'.' && path.data[stop] != L':') ++stop;
  while (stop > start && path.data[stop - 1] == L' ') --stop;
  const wchar_t* name = path.data + start;
  const std::size_t length = stop - start;
  for (const wchar_t* quiet : kQuietDevices) {
    if (IsWord(name, length, quiet)) {
      device = true;
      return PathKind::kNullOrConsole;
    }
  }
  if (IsWord(name, length, L"PRN") || IsWord(name, length, L"AUX")) device = true;
  if (length == 4 && (IsWord(name, 3, L"COM") || IsWord(name, 3, L"LPT")) && name[3] >= L'1' &&
      name[3] <= L'9') {
    device = true;
  }
  return PathKind::kDiskFile;
}

}  // namespace

int KindOfPath(const WidePath& path, PathKind& kind) {
  kind = PathKind::kDiskFile;
  bool device = false;
  kind = ByName(path, device);
  if (device && kind == PathKind::kDiskFile) return cause::kReservedDeviceName;
  wchar_t full[PathText::kCapacity + 1];
  DWORD units = GetFullPathNameW(path.data, PathText::kCapacity + 1, full, nullptr);
  if (units == 0) return LastError(dos::kPathNotFound);
  if (units > PathText::kCapacity) return dos::kPathNotFound;
  const std::size_t length = units;
  if (length >= 4 && full[0] == L'\\' && full[1] == L'\\' && full[3] == L'\\' &&
      (full[2] == L'.' || full[2] == L'?')) {
    const wchar_t* rest = full + 4;
    const std::size_t restLength = length - 4;
    if (full[2] == L'?') {
      // A path of a disk written whole: a drive, a share, a volume.
      bool disk = (restLength >= 3 && rest[1] == L':' && rest[2] == L'\\') ||
                  (restLength >= 4 && IsWord(rest, 4, L"UNC\\")) ||
                  (restLength >= 7 && IsWord(rest, 7, L"VOLUME{"));
      if (!disk) return cause::kReservedDeviceName;
    } else {
      std::size_t first = 0;
      while (first < restLength && rest[first] != L'\\') ++first;
      if (first < restLength && IsWord(rest, first, L"PIPE")) {
        kind = PathKind::kPipe;
        return 0;
      }
      for (const wchar_t* quiet : kQuietDevices) {
        if (IsWord(rest, restLength, quiet)) {
          kind = PathKind::kNullOrConsole;
          return 0;
        }
      }
      return cause::kReservedDeviceName;
    }
  }
  if (kind != PathKind::kDiskFile) return 0;
  // Wine refuses the attributes of a host's device or FIFO, without
  // opening it.
  if (GetFileAttributesW(path.data) == INVALID_FILE_ATTRIBUTES &&
      GetLastError() == ERROR_INVALID_PARAMETER) {
    return cause::kNotRegularFile;
  }
  return 0;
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
