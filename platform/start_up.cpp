/*
 * Prepares a run: StartUp lets the caller's count and arguments be replaced, then searches from
 * the second entry on, as the first names the program.
 */
#include "platform/start_up.h"

#include "common/text.h"
#include "common/version.h"
#include "platform/arguments.h"
#include "platform/console.h"

namespace platform {

StandardOption StartUp(int& count, char**& arguments) {
  SetUpConsole();
  ReadProgramArguments(count, arguments);
  return FindStandardOption(count - 1, arguments + 1);
}

int WriteVersion(const char* program) {
  LineText line(program);
  line.Append(' ').Append(kProjectVersion);
  return WriteOutputLine(line);
}

}  // namespace platform
