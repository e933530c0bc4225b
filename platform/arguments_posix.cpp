/*
 * Does nothing: both references keep the values the caller passed in.
 */
#include "platform/arguments.h"

namespace platform {

void ReadProgramArguments(int&, char**&) {}

}  // namespace platform
