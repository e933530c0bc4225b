// The system date as the launcher needs it.
#pragma once

namespace platform {

// Today's weekday in local time, 0 = Sunday to 6 = Saturday.
int TodayWeekday();

}  // namespace platform
