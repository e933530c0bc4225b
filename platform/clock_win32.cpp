#include <windows.h>

#include "platform/clock.h"

namespace platform {

namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01 00:00 UTC.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

LocalTime LocalTimeOf(const FILETIME& universal) {
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&universal, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return LocalTime();
  }
  // Local time less UTC, in whole minutes.
  FILETIME localTicks;
  int offset = 0;
  if (SystemTimeToFileTime(&local, &localTicks)) {
    auto ticks = [](const FILETIME& t) {
      return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    long long seconds = (ticks(localTicks) - ticks(universal)) / kTicksPerSecond;
    offset = static_cast<int>(seconds / 60);
  }
  // wDayOfWeek counts from 0 = Sunday, as DOS does.
  return {local.wYear, local.wMonth,  local.wDay,    local.wDayOfWeek,
          local.wHour, local.wMinute, local.wSecond, offset};
}

}  // namespace

LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch) {
  // FILETIME holds no moment before 1601 nor past 63 bits of ticks.
  if (secondsSinceEpoch < -kSecondsFrom1601To1970 ||
      secondsSinceEpoch > INT64_MAX / kTicksPerSecond - kSecondsFrom1601To1970) {
    return LocalTime();
  }
  auto ticks =
      static_cast<ULONGLONG>((secondsSinceEpoch + kSecondsFrom1601To1970) * kTicksPerSecond);
  FILETIME universal = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  return LocalTimeOf(universal);
}

LocalTime LocalNow() {
  FILETIME universal;
  GetSystemTimeAsFileTime(&universal);
  return LocalTimeOf(universal);
}

}  // namespace platform
