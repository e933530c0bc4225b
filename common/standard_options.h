// The two options that every Unix tool understands, looked for before the
// program's own command line: "--help" and "--version", spelt exactly so.
#pragma once

#include <cstdint>

enum class StandardOption : std::uint8_t { kNone = 0, kHelp = 1, kVersion = 2 };

// "--help" anywhere among the arguments (program name excluded) asks for
// the help and wins over everything else; otherwise "--version" anywhere
// asks for the version. Any other argument, "-h" and "--HELP" among them,
// is left to the program's own command line.
StandardOption FindStandardOption(int argumentCount, const char* const* arguments);
