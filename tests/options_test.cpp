// The launcher's command line: what it takes and what it refuses.
#include "hostrun/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_text.h"

namespace {

// Feeds tables of arguments to ParseLauncherOptions through Parse and compares the resulting
// options, or the exact text of the refusal. Parse gathers the result, the options and the message
// into one Parsed, so a row that fails unexpectedly can print its reason. The last test calls the
// weekday and duration parsers directly for limits that the tables leave out.
struct Parsed {
  bool ok;
  LauncherOptions options;
  std::string problem;
};

Parsed Parse(const std::vector<const char*>& arguments) {
  Parsed parsed;
  LineText problem;
  // The list holds no program name: its first entry is already the first argument. An empty list
  // passes a count of 0.
  parsed.ok = ParseLauncherOptions(static_cast<int>(arguments.size()), arguments.data(),
                                   parsed.options, problem);
  parsed.problem = Str(problem);
  return parsed;
}

TEST(LauncherOptions, TakesEachOptionInBothForms) {
  // Rows are filled by position, so the order of these fields must match the columns below.
  const struct {
    std::vector<const char*> arguments;
    bool dryRun;
    // -1 means that no day was given, as 0 is already Sunday.
    int day;
    const char* logFile;
    // In seconds: 90m is 90 * 60 = 5400, and 0 means no limit was given.
    long long timeLimit;
    int backups;
    bool quiet;
  } cases[] = {
      {{}, false, -1, "", 0, 0, false},
      {{"--dry-run"}, true, -1, "", 0, 0, false},
      {{"--dry-run", "--day=sat"}, true, 6, "", 0, 0, false},
      {{"--day", "SUNDAY", "--dry-run"}, true, 0, "", 0, 0, false},
      {{"--dry-run", "--day=Wed"}, true, 3, "", 0, 0, false},
      {{"--log=/var/log/night.log"}, false, -1, "/var/log/night.log", 0, 0, false},
      {{"--log", "night log"}, false, -1, "night log", 0, 0, false},
      {{"--time-limit=90m"}, false, -1, "", 5400, 0, false},
      {{"--time-limit", "2h"}, false, -1, "", 7200, 0, false},
      {{"--time-limit=45s", "--backup=3"}, false, -1, "", 45, 3, false},
      {{"--backup", "999"}, false, -1, "", 0, 999, false},
      {{"--quiet"}, false, -1, "", 0, 0, true},
      {{"--log=n.log", "--quiet", "--backup=7"}, false, -1, "n.log", 0, 7, true},
  };
  for (const auto& c : cases) {
    Parsed parsed = Parse(c.arguments);
    // The row without arguments has no first element to read, hence the guard.
    std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
    ASSERT_TRUE(parsed.ok) << label << ": " << parsed.problem;
    EXPECT_EQ(parsed.options.dryRun, c.dryRun) << label;
    EXPECT_EQ(parsed.options.day, c.day) << label;
    EXPECT_EQ(Str(parsed.options.logFile), c.logFile) << label;
    EXPECT_EQ(parsed.options.timeLimitSeconds, c.timeLimit) << label;
    EXPECT_EQ(parsed.options.backups, c.backups) << label;
    EXPECT_EQ(parsed.options.quiet, c.quiet) << label;
  }
}

TEST(LauncherOptions, RefusesAnythingElseSayingWhy) {
  // Option names must match in case, though weekday values need not. The message quotes the
  // argument as typed, or the bare option when its value is missing. 0 and 1000 lie just outside
  // the range for --backup.
  const struct {
    std::vector<const char*> arguments;
    const char* problem;
  } cases[] = {
      {{"--dry-run-typo"}, "dailyhost: unknown argument: --dry-run-typo"},
      {{"-x"}, "dailyhost: unknown argument: -x"},
      {{"list"}, "dailyhost: unknown argument: list"},
      {{"--DRY-RUN"}, "dailyhost: unknown argument: --DRY-RUN"},
      {{"--quiet=yes"}, "dailyhost: unknown argument: --quiet=yes"},
      {{"--QUIET"}, "dailyhost: unknown argument: --QUIET"},
      {{"--day=sat"}, "dailyhost: --day goes with --dry-run"},
      {{"--dry-run", "--day=caturday"},
       "dailyhost: --day takes a weekday, such as sat or Saturday: --day=caturday"},
      {{"--dry-run", "--day=sa"},
       "dailyhost: --day takes a weekday, such as sat or Saturday: --day=sa"},
      {{"--dry-run", "--day"}, "dailyhost: --day takes a weekday, such as sat or Saturday: --day"},
      {{"--log="}, "dailyhost: --log takes a file name: --log="},
      {{"--log"}, "dailyhost: --log takes a file name: --log"},
      {{"--time-limit=90"},
       "dailyhost: --time-limit takes a duration, such as 90m or 2h: --time-limit=90"},
      {{"--time-limit=0m"},
       "dailyhost: --time-limit takes a duration, such as 90m or 2h: --time-limit=0m"},
      {{"--time-limit=-5m"},
       "dailyhost: --time-limit takes a duration, such as 90m or 2h: --time-limit=-5m"},
      {{"--backup=0"}, "dailyhost: --backup takes how many copies to keep, 1 to 999: --backup=0"},
      {{"--backup=1000"},
       "dailyhost: --backup takes how many copies to keep, 1 to 999: --backup=1000"},
      {{"--backup=two"},
       "dailyhost: --backup takes how many copies to keep, 1 to 999: --backup=two"},
  };
  for (const auto& c : cases) {
    Parsed parsed = Parse(c.arguments);
    // Reads the first argument unguarded, so each row here needs at least one.
    EXPECT_FALSE(parsed.ok) << c.arguments[0];
    EXPECT_EQ(parsed.problem, c.problem);
  }
}

TEST(LauncherOptions, WeekdaysAndDurations) {
  EXPECT_EQ(ParseWeekday("mon"), 1);
  EXPECT_EQ(ParseWeekday("TUESDAY"), 2);
  EXPECT_EQ(ParseWeekday("thu"), 4);
  EXPECT_EQ(ParseWeekday("fri"), 5);
  // The whole text has to match: one trailing space is enough for -1.
  EXPECT_EQ(ParseWeekday("monday "), -1);
  EXPECT_EQ(ParseWeekday(""), -1);
  EXPECT_EQ(ParseDuration("1s"), 1);
  // Nine digits are taken, and the product, 3,599,999,996,400 seconds, needs more than 32 bits,
  // hence the LL.
  EXPECT_EQ(ParseDuration("999999999h"), 999999999LL * 3600);
  // Ten digits are refused, although this product would still fit in 64 bits.
  EXPECT_EQ(ParseDuration("9999999999h"), -1);
  EXPECT_EQ(ParseDuration("m"), -1);
  EXPECT_EQ(ParseDuration("1.5h"), -1);
  EXPECT_STREQ(WeekdayName(6), "Saturday");
}

}  // namespace
