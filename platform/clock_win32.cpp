#include <windows.h>

#include "platform/clock.h"

namespace platform {

int TodayWeekday() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return local.wDayOfWeek;  // 0 = Sunday, as DOS counts
}

}  // namespace platform
