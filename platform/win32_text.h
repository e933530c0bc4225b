// Shared by the Windows implementations only: the one conversion between
// the programs' byte texts and the UTF-16 of the Win32 calls, and handle
// writes.
//
// Paths and arguments are UTF-8 inside the programs: the command line's
// UTF-16 arguments are converted to UTF-8 at start-up (platform/arguments.h)
// and the current directory too, so every path survives whatever its
// characters. Towards the system, a text that is valid UTF-8 is read as
// UTF-8; one that is not (a path or command tail that a DOS program wrote
// into one of the door's files) is read in the ANSI code page instead.
// File contents are never converted: boards and logs stay code page 437.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "common/run_error.h"
#include "common/text.h"
#include "platform/errors.h"

namespace platform {

// UTF-8 and the ANSI code pages never take more UTF-16 units than bytes.
template <std::size_t N>
struct WideText {
  wchar_t data[N + 1] = {};
  int length = 0;
};
using WidePath = WideText<PathText::kCapacity>;

// False when the text is not a text of the system's (a NUL in it) or does
// not fit.
template <std::size_t N>
bool ToWide(const char* text, std::size_t length, WideText<N>& wide) {
  wide.length = 0;
  wide.data[0] = L'\0';
  if (length > N) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '\0') return false;
  }
  if (length == 0) return true;
  const int bytes = static_cast<int>(length);
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, bytes, wide.data, N);
  if (units <= 0) units = MultiByteToWideChar(CP_ACP, 0, text, bytes, wide.data, N);
  if (units <= 0) return false;
  wide.length = units;
  wide.data[units] = L'\0';
  return true;
}

inline bool ToWide(const char* path, WidePath& wide) {
  std::size_t length = 0;
  while (path[length] != '\0') ++length;
  return ToWide(path, length, wide);
}

// UTF-16 from the system as UTF-8; false when it does not fit.
template <std::size_t N>
bool ToUtf8(const wchar_t* wide, int units, Text<N>& text) {
  text.Clear();
  if (units == 0) return true;
  char bytes[N];
  int length =
      WideCharToMultiByte(CP_UTF8, 0, wide, units, bytes, static_cast<int>(N), nullptr, nullptr);
  if (length <= 0) return false;
  text.Append(bytes, static_cast<std::size_t>(length));
  return true;
}

// Writes all bytes; 0 or the DOS number of the failure.
inline int WriteAll(HANDLE handle, const char* data, std::size_t length) {
  while (length > 0) {
    DWORD chunk = length > 0x10000000 ? 0x10000000 : static_cast<DWORD>(length);
    DWORD written = 0;
    if (!WriteFile(handle, data, chunk, &written, nullptr)) {
      return DosError(static_cast<int>(GetLastError()), dos::kDiskWriteError);
    }
    if (written == 0) return dos::kDiskWriteError;
    data += written;
    length -= written;
  }
  return 0;
}

inline HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
inline std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

}  // namespace platform
