#include <windows.h>

#include "platform/clock.h"

namespace platform {

LocalTime LocalNow() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  // wDayOfWeek counts from 0 = Sunday, as DOS does.
  return {local.wYear, local.wMonth,  local.wDay,   local.wDayOfWeek,
          local.wHour, local.wMinute, local.wSecond};
}

}  // namespace platform
