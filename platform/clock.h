// The system's local date and time, read once at start-up and passed on,
// so that the rules that depend on it can be tested with any date.
#pragma once

namespace platform {

struct LocalTime {
  int year = 1970;
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int weekday = 4;  // 0 = Sunday to 6 = Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int utcOffsetMinutes = 0;  // local time less UTC
};

LocalTime LocalNow();

}  // namespace platform
