// How command lines are taken apart and put together: the DOS command tail
// split into words for a POSIX program, a Windows command line put together
// for the Microsoft C run-time's rule, and our own Windows command line
// split by the DOS rule. Pure text work, the same on every system, so that
// each rule can be tested anywhere.
#pragma once

#include <cstddef>

#include "common/text.h"

namespace platform {

// The longest command tail that SplitCommandTail takes; the rest is cut.
constexpr std::size_t kLongestCommandTail = LineText::kCapacity;

// A command tail split into its words. Nothing in a word is interpreted: a
// tail may be outside input and never runs as a command.
struct CommandWords {
  CommandWords() = default;
  // The words point into `text`: a copy would point into the original.
  CommandWords(const CommandWords&) = delete;
  CommandWords& operator=(const CommandWords&) = delete;

  char text[kLongestCommandTail + 1] = {};
  const char* words[(kLongestCommandTail + 1) / 2] = {};
  int count = 0;
};

// The first kLongestCommandTail characters of the tail, split at blanks and
// tabs; a NUL, which no argument can hold, parts words too.
void SplitCommandTail(const char* tail, std::size_t length, CommandWords& words);

// Appends `argument` to a Windows command line so that the C run-time reads
// it back as exactly that one argument: unchanged when it holds no blank,
// tab or quote, otherwise in quotes with its quotes and the backslashes
// before them escaped. Gives false, appending nothing, when it does not fit.
bool AppendQuotedArgument(PathText& line, const char* argument, std::size_t length);
// The program's name at the start of a command line, which the run-time
// reads without escapes: in quotes when it holds a blank or a tab.
bool AppendProgramName(PathText& line, const char* path, std::size_t length);

// Splits the Windows command line `line` into arguments as a DOS program
// would read its command tail, the program's name first by the same rule:
// blanks and tabs separate arguments, a double quote starts or ends a
// quoted stretch (in which blanks and tabs are plain) and is dropped, and a
// backslash is always a plain character. So "/GDIR=C:\My Game\" and
// /GDIR="C:\My Game\" are both the one argument /GDIR=C:\My Game\. An
// argument is anything that starts at a character other than a blank or a
// tab: "" alone is an empty argument. No argument can hold a double quote.
// The arguments, each NUL-terminated, go one after the other into
// `storage`, which must hold length + 1 bytes; `arguments` gets up to
// `capacity` pointers into it. Returns the count of arguments taken.
int SplitDosCommandLine(const char* line, std::size_t length, char* storage, char** arguments,
                        int capacity);

}  // namespace platform
