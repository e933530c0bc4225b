// What both programs do first: the console set up, the arguments read in the
// form the programs take them, and --help or --version found. It writes
// nothing: what each program writes first is its own.
#pragma once

#include "common/standard_options.h"

namespace platform {

// First thing in main; `count` and `arguments` become the program's own.
StandardOption StartUp(int& count, char**& arguments);

// "NAME VERSION" on standard output, as --version answers; 0 or a DOS error
// number.
int WriteVersion(const char* program);

}  // namespace platform
