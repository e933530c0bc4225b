#include <windows.h>

#include "platform/clock.h"

namespace platform {

LocalTime LocalNow() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  SYSTEMTIME universal;
  GetSystemTime(&universal);
  FILETIME localTicks;
  FILETIME universalTicks;
  int offset = 0;
  if (SystemTimeToFileTime(&local, &localTicks) &&
      SystemTimeToFileTime(&universal, &universalTicks)) {
    auto ticks = [](const FILETIME& t) {
      return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // Rounded to whole minutes: the two clock readings are a moment apart.
    long long seconds = (ticks(localTicks) - ticks(universalTicks)) / 10000000;
    offset = static_cast<int>((seconds + (seconds >= 0 ? 30 : -30)) / 60);
  }
  // wDayOfWeek counts from 0 = Sunday, as DOS does.
  return {local.wYear, local.wMonth,  local.wDay,    local.wDayOfWeek,
          local.wHour, local.wMinute, local.wSecond, offset};
}

}  // namespace platform
