/*
 * The two splitters copy text into the caller's storage, end each word there with a NUL and hand
 * out pointers into it, so the words last only as long as that storage. The two appenders check
 * the room first and leave the line unchanged when the addition does not fit.
 */
#include "platform/command_line.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(const char* text, std::size_t length) {
  if (length == 0) return true;
  for (std::size_t i = 0; i < length; ++i) {
    if (IsBlank(text[i]) || text[i] == '"') return true;
  }
  return false;
}

}  // namespace

void SplitCommandTail(const char* tail, std::size_t length, CommandWords& words) {
  if (length > kLongestCommandTail) length = kLongestCommandTail;
  words.count = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < length; ++i) {
    char c = tail[i];
    bool separator = IsBlank(c) || c == '\0';
    words.text[i] = separator ? '\0' : c;
    // Words are at least one separator apart, so `words` cannot overflow: five characters such as
    // "a b c" hold at most (5 + 1) / 2 = 3.
    if (!separator && !inWord) words.words[words.count++] = &words.text[i];
    inWord = !separator;
  }
  words.text[length] = '\0';
}

bool AppendQuotedArgument(PathText& line, const char* argument, std::size_t length) {
  PathText quoted;
  if (!NeedsQuotes(argument, length)) {
    quoted.Append(argument, length);
  } else {
    // Backslashes are held back until the next character shows whether they must be doubled: a\"b
    // becomes "a\\\"b", while the one in C:\My Game stays single.
    quoted.Append('"');
    std::size_t backslashes = 0;
    for (std::size_t i = 0; i < length; ++i) {
      char c = argument[i];
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      // Backslashes count double before a quote, which itself gets one.
      if (c == '"') {
        quoted.AppendRepeated('\\', backslashes * 2 + 1);
      } else {
        quoted.AppendRepeated('\\', backslashes);
      }
      backslashes = 0;
      quoted.Append(c);
    }
    // ... and before the closing quote.
    quoted.AppendRepeated('\\', backslashes * 2);
    quoted.Append('"');
  }
  // A PathText cuts what does not fit: the room must be there beforehand.
  if (quoted.Length() == PathText::kCapacity ||
      quoted.Length() > PathText::kCapacity - line.Length()) {
    return false;
  }
  line.Append(quoted);
  return true;
}

bool AppendProgramName(PathText& line, const char* path, std::size_t length) {
  bool quotes = length == 0;
  for (std::size_t i = 0; i < length; ++i) quotes = quotes || IsBlank(path[i]);
  if (length + (quotes ? 2 : 0) > PathText::kCapacity - line.Length()) return false;
  if (quotes) line.Append('"');
  line.Append(path, length);
  if (quotes) line.Append('"');
  return true;
}

int SplitDosCommandLine(const char* line, std::size_t length, char* storage, char** arguments,
                        int capacity) {
  std::size_t in = 0;
  std::size_t out = 0;
  int count = 0;
  for (;;) {
    while (in < length && IsBlank(line[in])) ++in;
    if (in >= length) break;
    if (count < capacity) arguments[count] = storage + out;
    // Arguments past `capacity` are still copied to `storage` but get no pointer; the count
    // returned is capped to match.
    ++count;
    // A quote opens or closes a quoted stretch and is dropped; everything
    // else, a backslash too, is a plain character.
    bool quoted = false;
    for (; in < length; ++in) {
      char c = line[in];
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (!quoted && IsBlank(c)) break;
      storage[out++] = c;
    }
    // This NUL takes the place of the blank that ended the argument, or of the line's end, so
    // length + 1 bytes suffice: the 3 of "a b" become 4.
    storage[out++] = '\0';
  }
  return count < capacity ? count : capacity;
}

}  // namespace platform
