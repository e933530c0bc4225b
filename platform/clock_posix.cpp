#include <time.h>

#include "platform/clock.h"

namespace platform {

LocalTime LocalNow() {
  time_t now = time(nullptr);
  struct tm local;
  // localtime_r fails only for a clock beyond the years struct tm holds;
  // the start of the epoch is then as good a day as any.
  if (localtime_r(&now, &local) == nullptr) return LocalTime();
  return {local.tm_year + 1900, local.tm_mon + 1,
          local.tm_mday,        local.tm_wday,
          local.tm_hour,        local.tm_min,
          local.tm_sec,         static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace platform
