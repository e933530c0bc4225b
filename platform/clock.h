// The system's local date and time, read once at start-up and passed on,
// so that the rules that depend on it can be tested with any date.
#pragma once

#include <cstdint>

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

// The local date and time, in the system's time zone, of a moment given in
// seconds since 1970-01-01 00:00 UTC: what LocalNow gives of the clock, for
// any moment, past 2038 too. A moment the system cannot convert gives the
// start of the epoch, as a clock beyond it does.
LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch);

}  // namespace platform
