/*
 * Turns the command line into LauncherOptions, stopping at the first argument it refuses. The main
 * loop tries each option name in turn; OptionValue finds the value and may step the loop past it,
 * and the small parsers check it. They signal a bad value with -1 or false, which the loop turns
 * into a message in problem.
 */
#include "hostrun/options.h"

#include <cstring>

namespace {

const char* const kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Both texts must have at least length characters, since no terminator is looked for.
bool EqualIgnoringCase(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Decimal digits only, at most 9 of them, so that no value (nor an hour
// count of them in seconds) overflows.
bool ParseDigits(const char* text, std::size_t length, std::int64_t& value) {
  // An empty text is refused here, so "--backup=" fails and does not count as zero. On a later
  // false, value may hold the digits read so far.
  if (length == 0 || length > 9) return false;
  value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

void Refuse(LineText& problem, const char* what, const char* argument) {
  problem = "dailyhost: ";
  problem.Append(what).Append(": ").Append(argument);
}

// "--name=value" or "--name" followed by the value as the next argument.
// Gives the value, or nullptr when `arguments[i]` is not that option.
const char* OptionValue(const char* name, int argumentCount, const char* const* arguments, int& i,
                        bool& missing) {
  // For "--day", the argument "--day=sat" gives "sat", while "--days" gives nullptr because the
  // character after the name is neither '=' nor the end.
  std::size_t length = std::strlen(name);
  const char* argument = arguments[i];
  missing = false;
  if (std::strncmp(argument, name, length) != 0) return nullptr;
  if (argument[length] == '=') return argument + length + 1;
  if (argument[length] != '\0') return nullptr;
  if (i + 1 >= argumentCount) {
    missing = true;
    // A non-null result claims the argument for this option, so the caller reports a missing value
    // and not an unknown argument. The caller must test missing before using the result as a
    // value.
    return argument;
  }
  // Advancing the caller's index keeps its loop from reading the value again as an option.
  return arguments[++i];
}

}  // namespace

int ParseWeekday(const char* text) {
  std::size_t length = std::strlen(text);
  for (int day = 0; day < 7; ++day) {
    std::size_t full = std::strlen(kWeekdays[day]);
    // Only three letters or the full name pass: "sat" and "SATURDAY" give 6, "satu" gives -1. The
    // first three letters differ for all seven days, so the first match is the only one.
    if ((length == 3 || length == full) && EqualIgnoringCase(text, kWeekdays[day], length)) {
      return day;
    }
  }
  return -1;
}

std::int64_t ParseDuration(const char* text) {
  std::size_t length = std::strlen(text);
  if (length < 2) return -1;
  std::int64_t count = 0;
  // The last character is left for the unit: "90m" reads 90 and gives 5400 seconds. A bare "90"
  // reads 9, then fails on '0' as a unit. Zero is refused because a limit of 0 means none.
  if (!ParseDigits(text, length - 1, count) || count == 0) return -1;
  switch (text[length - 1]) {
    case 's':
      return count;
    case 'm':
      return count * 60;
    case 'h':
      return count * 3600;
    default:
      return -1;
  }
}

const char* WeekdayName(int day) { return day >= 0 && day < 7 ? kWeekdays[day] : ""; }

bool ParseLauncherOptions(int argumentCount, const char* const* arguments, LauncherOptions& options,
                          LineText& problem) {
  // Starting from the defaults drops whatever the caller had set. When an option is repeated, the
  // last one wins; after a refusal, options may be partly filled.
  options = LauncherOptions();
  bool dayGiven = false;
  for (int i = 0; i < argumentCount; ++i) {
    // Kept before OptionValue can move the index, so a refusal of "--day foo" names "--day", not
    // "foo".
    const char* argument = arguments[i];
    bool missing = false;
    const char* value = nullptr;
    if (std::strcmp(argument, "--dry-run") == 0) {
      options.dryRun = true;
    } else if (std::strcmp(argument, "--quiet") == 0) {
      options.quiet = true;
    } else if ((value = OptionValue("--day", argumentCount, arguments, i, missing)) != nullptr) {
      options.day = missing ? -1 : ParseWeekday(value);
      if (options.day < 0) {
        Refuse(problem, "--day takes a weekday, such as sat or Saturday", argument);
        return false;
      }
      dayGiven = true;
    } else if ((value = OptionValue("--log", argumentCount, arguments, i, missing)) != nullptr) {
      options.logFile = value;
      if (missing || options.logFile.Empty() || options.logFile.Cut()) {
        Refuse(problem, "--log takes a file name", argument);
        return false;
      }
    } else if ((value = OptionValue("--time-limit", argumentCount, arguments, i, missing)) !=
               nullptr) {
      options.timeLimitSeconds = missing ? -1 : ParseDuration(value);
      if (options.timeLimitSeconds < 0) {
        Refuse(problem, "--time-limit takes a duration, such as 90m or 2h", argument);
        return false;
      }
    } else if ((value = OptionValue("--backup", argumentCount, arguments, i, missing)) != nullptr) {
      std::int64_t count = 0;
      // The upper bound also makes the later narrowing to int lossless.
      if (missing || !ParseDigits(value, std::strlen(value), count) || count < 1 || count > 999) {
        Refuse(problem, "--backup takes how many copies to keep, 1 to 999", argument);
        return false;
      }
      options.backups = static_cast<int>(count);
    } else {
      Refuse(problem, "unknown argument", argument);
      return false;
    }
  }
  // Checked after the loop, so the two options may come in either order.
  if (dayGiven && !options.dryRun) {
    problem = "dailyhost: --day goes with --dry-run";
    return false;
  }
  return true;
}
