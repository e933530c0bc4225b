// The local date of a given moment, without the clock: the launcher's
// weekday holds past 2038, on 32-bit systems too.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>

#include "platform/clock.h"

namespace {

struct Moment {
  std::int64_t seconds;
  int year, month, day, weekday;
};

TEST(Clock, LocalDatesPast2038) {
#ifndef _WIN32
  // The test's own time zone, so that it holds wherever it runs.
  setenv("TZ", "UTC0", 1);
  tzset();
#endif
  // Each at noon UTC: under Wine, which takes the machine's time zone, the
  // date is the same from UTC-11 to UTC+11.
  const Moment moments[] = {
      {43200, 1970, 1, 1, 4},
      {2147515200, 2038, 1, 19, 2},   // past the last second of 32 signed bits
      {2214129600, 2040, 2, 29, 3},   // a leap day
      {4295073600, 2106, 2, 8, 1},    // past 32 unsigned bits
      {13574606400, 2400, 2, 29, 2},  // a leap day of a fourth century
  };
  for (const Moment& m : moments) {
    platform::LocalTime local = platform::LocalTimeAt(m.seconds);
    EXPECT_EQ(local.year, m.year) << m.seconds;
    EXPECT_EQ(local.month, m.month) << m.seconds;
    EXPECT_EQ(local.day, m.day) << m.seconds;
    EXPECT_EQ(local.weekday, m.weekday) << m.seconds;
  }
#ifndef _WIN32
  platform::LocalTime late = platform::LocalTimeAt(2147515200 + 3 * 3600 + 25 * 60 + 7);
  EXPECT_EQ(late.hour * 10000 + late.minute * 100 + late.second, 152507);
#endif
}

}  // namespace
