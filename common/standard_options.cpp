/*
 * Looks through the arguments in order: "--help" returns at once, while "--version" is only noted,
 * as help may still follow.
 */
#include "common/standard_options.h"

#include <cstring>

StandardOption FindStandardOption(int argumentCount, const char* const* arguments) {
  StandardOption found = StandardOption::kNone;
  for (int i = 0; i < argumentCount; ++i) {
    if (std::strcmp(arguments[i], "--help") == 0) return StandardOption::kHelp;
    if (std::strcmp(arguments[i], "--version") == 0) found = StandardOption::kVersion;
  }
  return found;
}
