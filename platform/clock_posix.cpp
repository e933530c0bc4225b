#include <time.h>

#include "platform/clock.h"

namespace platform {

int TodayWeekday() {
  time_t now = time(nullptr);
  struct tm local;
  // localtime_r fails only for a clock beyond the years struct tm holds;
  // Sunday then is as good a day as any.
  if (localtime_r(&now, &local) == nullptr) return 0;
  return local.tm_wday;
}

}  // namespace platform
