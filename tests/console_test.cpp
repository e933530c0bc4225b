// When the console gets clearing, cursor and colour codes: the terminal
// conventions, the same on every system.
#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

TEST(PlainConsoleWanted, NoColorWithAValueOrADumbTerminal) {
  struct Case {
    const char* noColor;  // null: unset
    const char* term;
    bool plain;
  } cases[] = {
      {nullptr, nullptr, false},    {nullptr, "xterm-256color", false},
      {"", "xterm", false},                                // set but empty: as if unset
      {"1", "xterm", true},         {"0", nullptr, true},  // any value, even 0
      {nullptr, "dumb", true},      {"", "dumb", true},
      {nullptr, "dumb-ish", false}, {nullptr, "DUMB", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::PlainConsoleWanted(c.noColor, c.term), c.plain)
        << (c.noColor ? c.noColor : "(unset)") << " " << (c.term ? c.term : "(unset)");
  }
}

}  // namespace
