#include <time.h>

#include "platform/clock.h"

namespace platform {

LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch) {
  // 64 bits on every build (_TIME_BITS=64 on 32-bit Linux); a C library
  // without them fails here for the years past 2038, not later.
  auto moment = static_cast<time_t>(secondsSinceEpoch);
  if (moment != secondsSinceEpoch) return LocalTime();
  struct tm local;
  // localtime_r fails only for a moment beyond the years struct tm holds;
  // the start of the epoch is then as good a day as any.
  if (localtime_r(&moment, &local) == nullptr) return LocalTime();
  return {local.tm_year + 1900, local.tm_mon + 1,
          local.tm_mday,        local.tm_wday,
          local.tm_hour,        local.tm_min,
          local.tm_sec,         static_cast<int>(local.tm_gmtoff / 60)};
}

LocalTime LocalNow() { return LocalTimeAt(time(nullptr)); }

}  // namespace platform
