// Starting an outside program and waiting for it. No shell ever sees the
// program's command tail.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/text.h"
#include "platform/account.h"

namespace platform {

// How the text after the program's path reaches the program.
enum class Tail {
  // As one argument, whatever characters it holds (a directory's path).
  kOneArgument,
  // As a command tail that the program takes apart itself, as on DOS. A
  // POSIX program gets its words, split at blanks and tabs, as separate
  // arguments; a Windows program gets it unchanged on its command line.
  kCommandTail,
};

// Whether a command tail that is cut must end on a whole UTF-8 character.
// Windows converts the whole command line to UTF-16 and reads a text with a
// broken character at its end in the ANSI code page instead, every
// character of it changed; a POSIX program gets the bytes as they are.
extern const bool kTailCutOnWholeCharacters;

// The arguments a program started with `tail` in `form` gets, each in
// double quotes after a blank, so that a blank inside one shows: what a
// preview and the log say of a start.
using ArgumentsText = Text<PathText::kCapacity + 512>;
ArgumentsText DescribeArguments(const char* tail, std::size_t tailLength, Tail form);

// How a started program ended.
struct ProgramEnd {
  bool signalled = false;         // ended by a signal (Windows: never)
  int code = 0;                   // its exit code, or the signal's number when signalled
  bool timedOut = false;          // ended by the launcher at its time limit
  std::int64_t milliseconds = 0;  // how long it ran
  // The processes it started that were still running once it had ended,
  // and whether any of them had to be killed (POSIX: SIGKILL after
  // SIGTERM and the grace; Windows: always, with the job).
  int leftBehind = 0;
  bool leftKilled = false;
};

// What the launcher hears of a program while its step lasts: the lines it
// writes besides the launcher's own standard output and error, when they
// pass through the launcher (each once, without its line end; a line
// longer than kLongestOutputPiece in pieces of that length), and its end,
// as soon as it has ended and before what it left running is ended.
class ProgramReport {
 public:
  // Whether the lines are wanted (a log keeps them), and whether they go to
  // the launcher's own standard output and error too.
  virtual bool WantsLines() const = 0;
  virtual bool EchoesLines() const = 0;
  virtual void Line(const char* text, std::size_t length) = 0;
  virtual void Ended(const ProgramEnd& end) = 0;

 protected:
  ~ProgramReport() = default;
};
constexpr std::size_t kLongestOutputPiece = 512;

// Starts the program at `path` with `tail`, with this program's environment
// and current directory and the system's defaults for signals or error
// modes, in a process group of its own (Windows: a job object), and returns
// when it has ended, with `end` telling how. Gives 0 once the program has
// run; otherwise the DOS error number of the failed start: 2 when there is
// no such program, 5 when it may not be run (a directory included), 8 when
// memory is short, 11 when the file is no program, and for anything else
// the system's own code (Windows) or 1 (POSIX).
//
// A program that runs past `timeLimitSeconds` (when above 0) is asked to
// end (POSIX: SIGTERM to its group), and made to a few seconds later
// (SIGKILL; Windows: its job ended). A stop request (see HoldStopRequests)
// that comes while it runs is passed on to its whole group, and the wait
// goes on: the launcher never ends before its program.
//
// Nothing the program started outlives it: the launcher is the reaper of
// all it starts (POSIX: PR_SET_CHILD_SUBREAPER, so that an orphan becomes
// the launcher's child), and once the program has ended, whatever of it
// is still running gets SIGTERM, and SIGKILL after the grace, until none
// is left (Windows: the job is ended while it has processes).
//
// On POSIX it starts nothing that another user could have changed, and
// gives cause::kWritableByOthers instead: the program, a link on the way
// to it, its directory or a directory above that, owned by another than
// root and the user it starts as, or writable by group or others (a sticky
// directory above the program's own, as /tmp, excepted).
//
// A program started as another user's `account` (none: the launcher's own)
// gets
// that user, its groups, HOME, USER and LOGNAME, for good and with no way
// to gain rights (no set-user-ID program works for it), a session of its
// own, standard input from the null device, and no other descriptor of
// the launcher's. Its standard output and error, and those of every
// program when the launcher's are not a terminal and `report` wants the
// lines, come through pipes that the launcher copies, a line at a time, to
// its own, and to `report`. When `report` echoes no line, a program's
// output goes to `report` alone, or, when it wants none either, to the
// null device.
int RunProgram(const char* path, const char* tail, std::size_t tailLength, Tail form,
               std::int64_t timeLimitSeconds, const Account* account, ProgramReport& report,
               ProgramEnd& end);

// Gives the system back the pages of the stack below the caller's frame:
// what earlier, deeper calls left there is dead, and the launcher would
// hold it for as long as its programs run. RunProgram does it before it
// waits; a caller does it before the frame of a long call is laid out over
// them. They come back zeroed when touched. Windows: nothing.
void ReleaseUnusedStack();

// The grace a program gets between the request to end at its time limit
// and being made to, and what it left running between SIGTERM and SIGKILL.
constexpr std::int64_t kTimeLimitGraceSeconds = 10;

// From here on the requests to stop that a service manager or a terminal
// sends (POSIX: SIGTERM, SIGINT and SIGHUP, unless inherited ignored;
// Windows: console control events) no longer end the program at once: they
// are kept until StopRequested asks.
void HoldStopRequests();
// The first request kept so far (POSIX: its signal number), or 0. A
// program ended by Ctrl-C at its terminal counts as the request too.
int StopRequested();
// What a request was, for the log: POSIX "signal 15"; Windows "Ctrl+C",
// "Ctrl+Break", "the console's close", "logoff", "shutdown".
using StopRequestText = Text<32>;
StopRequestText DescribeStopRequest(int request);
// The exit status a program ended by the request has, as a shell or a
// batch file sees it: POSIX 128 + the signal; Windows 0xC000013A, a
// console program ended by Ctrl+C.
int ExitCodeOfStop(int request);
// Ends the program as the request would have (POSIX: by the signal).
void EndAsRequested(int request);

// A clock that only goes forward, in milliseconds.
std::int64_t MonotonicMilliseconds();

}  // namespace platform
