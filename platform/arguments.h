// The program's command-line arguments in the form the programs read them.
#pragma once

namespace platform {

// On Windows, replaces `count` and `arguments` by the command line's own
// UTF-16 arguments converted to UTF-8, so that a path survives whatever its
// characters (the run-time's argv would hold them in the ANSI code page,
// losing those it lacks), split by the DOS rule of SplitDosCommandLine, not
// the C run-time's, so that "/GDIR=C:\My Game\" ends in its backslash. On POSIX the
// arguments are already bytes as typed and stay as they are.
void ReadProgramArguments(int& count, char**& arguments);

}  // namespace platform
