// The built programs as the system loads them: position-independent, their
// relocations bound at start-up and then read-only, stack canaries in; and
// the optimised build with the checked forms of the C library's calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// What readelf says about the program, or nothing without readelf.
std::string Readelf(const std::string& options, const char* program) {
  std::string output;
#ifdef READELF_PATH
  std::string command = std::string(READELF_PATH) + " -W " + options + " '" + program + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, count);
  pclose(pipe);
#else
  (void)options;
  (void)program;
#endif
  return output;
}

// Whether a line of `text` holds `first` and, after it, `then`.
bool HasLine(const std::string& text, const std::string& first, const std::string& then = "") {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t at = line.find(first);
    if (at != std::string::npos && line.find(then, at + first.size()) != std::string::npos)
      return true;
  }
  return false;
}

class Hardened : public testing::TestWithParam<const char*> {};

TEST_P(Hardened, PieWithFullRelroAndStackCanaries) {
  const char* program = GetParam();
  std::string header = Readelf("-h", program);
  if (header.empty()) GTEST_SKIP() << "no readelf";
  EXPECT_TRUE(HasLine(header, "Type:", " DYN ")) << header;
  std::string segments = Readelf("-l", program);
  EXPECT_TRUE(HasLine(segments, " GNU_RELRO ")) << segments;
  // Bound at start-up: only then can the whole table be made read-only.
  std::string dynamic = Readelf("-d", program);
  EXPECT_TRUE(HasLine(dynamic, "(FLAGS)", "BIND_NOW") || HasLine(dynamic, "(FLAGS_1)", " NOW"))
      << dynamic;
  // Every function with an array on its stack checks its canary; the
  // checked C calls (__memcpy_chk and the like) come in only where a call's
  // bound is not known when it is compiled, which none of the programs'
  // calls is today.
  std::string symbols = Readelf("--dyn-syms", program);
  EXPECT_TRUE(HasLine(symbols, " UND __stack_chk_fail@")) << symbols;
}

INSTANTIATE_TEST_SUITE_P(Programs, Hardened, testing::Values(RANKVOLD_PATH, DAILYHOST_PATH),
                         [](const testing::TestParamInfo<const char*>& p) {
                           return std::string(p.index == 0 ? "rankvold" : "dailyhost");
                         });

// Compiled as the programs are: an optimised build has _FORTIFY_SOURCE=2,
// but not under the sanitizers, whose own checks of those calls it would
// bypass.
TEST(Hardening, OptimisedBuildsUseTheCheckedCCalls) {
#if !defined(NDEBUG) || defined(RANKVOLD_SANITIZED)
  GTEST_SKIP() << "not an optimised build without the sanitizers";
#elif defined(_FORTIFY_SOURCE)
  EXPECT_EQ(_FORTIFY_SOURCE, 2);
#else
  ADD_FAILURE() << "_FORTIFY_SOURCE is not defined";
#endif
}

}  // namespace
