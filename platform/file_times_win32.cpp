/*
 * Asks for an entry's attributes and last write time by path, with no handle to close, and splits
 * the time into seconds and nanoseconds since 1970.
 */
#include "platform/file_times.h"

#include <windows.h>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/win32_text.h"

namespace platform {

int LastWritten(const char* path, FileTime& time) {
  WidePath wide;
  if (!ToWide(path, wide)) return dos::kPathNotFound;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide.data, GetFileExInfoStandard, &data)) {
    return DosError(static_cast<int>(GetLastError()), dos::kFileNotFound);
  }
  // A reparse point is a link: its own time is not the file's.
  const DWORD notPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  time.regular = (data.dwFileAttributes & notPlain) == 0;
  // 100-nanosecond steps since 1601-01-01.
  const std::uint64_t steps =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime;
  constexpr std::uint64_t kStepsTo1970 = 116444736000000000ULL;
  const auto since1970 = static_cast<std::int64_t>(steps - kStepsTo1970);
  // Division and remainder split one count: 15000001 steps give 1 second and a remainder of
  // 5000001, which times 100 is 500000100 nanoseconds. The remainder stays below 10000000, so the
  // product fits 32 bits.
  time.secondsSinceEpoch = since1970 / 10000000;
  time.nanoseconds = static_cast<std::int32_t>(since1970 % 10000000 * 100);
  return 0;
}

}  // namespace platform
