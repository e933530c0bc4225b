#include <windows.h>

#include <cstring>

#include "common/number.h"
#include "common/run_error.h"
#include "common/text.h"
#include "platform/command_line.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/win32_text.h"

namespace platform {

const bool kTailCutOnWholeCharacters = true;

namespace {

using WideCommandLine = WideText<2 * PathText::kCapacity + 2>;

bool Append(WideCommandLine& line, const WidePath& part) {
  if (part.length > static_cast<int>(sizeof line.data / sizeof line.data[0]) - 1 - line.length)
    return false;
  std::memcpy(line.data + line.length, part.data,
              static_cast<std::size_t>(part.length) * sizeof(wchar_t));
  line.length += part.length;
  line.data[line.length] = L'\0';
  return true;
}

// The program's path, a blank and the tail: the host's directory quoted as
// one argument by the C run-time's rules, the computer player's command
// tail as it stands (a NUL, which no command line can hold, as a blank).
bool BuildCommandLine(const char* path, std::size_t pathLength, const char* tail,
                      std::size_t tailLength, Tail form, WideCommandLine& line) {
  PathText name;
  PathText rest;
  if (!AppendProgramName(name, path, pathLength)) return false;
  name.Append(' ');
  if (form == Tail::kOneArgument) {
    if (!AppendQuotedArgument(rest, tail, tailLength)) return false;
  } else {
    if (tailLength > PathText::kCapacity) return false;
    for (std::size_t i = 0; i < tailLength; ++i) rest.Append(tail[i] == '\0' ? ' ' : tail[i]);
  }
  WidePath wideName;
  WidePath wideRest;
  // Converted apart: a path from the system is UTF-8, a tail from a door's
  // file may be in the ANSI code page.
  if (!ToWide(name.Data(), name.Length(), wideName) ||
      !ToWide(rest.Data(), rest.Length(), wideRest)) {
    return false;
  }
  return Append(line, wideName) && Append(line, wideRest);
}

}  // namespace

namespace {

// The console control event that asked the launcher to stop, plus one, or
// 0. The handler only records it: the programs on the same console get the
// event themselves, and the launcher waits for them.
volatile LONG stopRequest = 0;

BOOL WINAPI RecordStop(DWORD event) {
  InterlockedCompareExchange(&stopRequest, static_cast<LONG>(event) + 1, 0);
  // After these the system ends the program as soon as the handler
  // returns: kept here, the launcher has the few seconds Windows gives to
  // wait for its program, log the end and exit by itself.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

ArgumentsText DescribeArguments(const char* tail, std::size_t tailLength, Tail) {
  // The program gets its command line as it stands, and takes it apart
  // itself: the host's one argument, or the computer player's whole tail.
  ArgumentsText text(" \"");
  return text.Append(tail, tailLength).Append('"');
}

void HoldStopRequests() { SetConsoleCtrlHandler(RecordStop, TRUE); }

int StopRequested() { return static_cast<int>(stopRequest); }

StopRequestText DescribeStopRequest(int request) {
  switch (request - 1) {
    case CTRL_C_EVENT:
      return "Ctrl+C";
    case CTRL_BREAK_EVENT:
      return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
      return "the console's close";
    case CTRL_LOGOFF_EVENT:
      return "logoff";
    case CTRL_SHUTDOWN_EVENT:
      return "shutdown";
    default: {
      StopRequestText text("console event ");
      return text.Append(NumberText(request - 1));
    }
  }
}

// The status a console program ended by Ctrl+C has: STATUS_CONTROL_C_EXIT.
int ExitCodeOfStop(int) { return static_cast<int>(0xC000013AU); }

void EndAsRequested(int request) { ExitProcess(static_cast<UINT>(ExitCodeOfStop(request))); }

std::int64_t MonotonicMilliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

// The system commits a thread's stack as it grows and keeps it committed.
void ReleaseUnusedStack() {}

int RunProgram(const char* path, const char* tail, std::size_t tailLength, Tail form,
               std::int64_t timeLimitSeconds, ProgramEnd& end) {
  end = ProgramEnd();
  std::size_t pathLength = std::strlen(path);
  WidePath application;
  WideCommandLine commandLine;
  if (!ToWide(path, pathLength, application) ||
      !BuildCommandLine(path, pathLength, tail, tailLength, form, commandLine)) {
    return dos::kPathNotFound;
  }
  // A directory is no program that may be run, as on DOS and POSIX.
  DWORD attributes = GetFileAttributesW(application.data);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return dos::kAccessDenied;
  }

  // The program inherits the environment, the current directory and the
  // standard handles (none of the launcher's own handles is inheritable),
  // and starts with the system's default error mode, whatever the
  // launcher's was. It runs in a job object of its own, started suspended
  // until it is in it, so that its time limit ends whatever it started too.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(application.data, commandLine.data, nullptr, nullptr, TRUE,
                      CREATE_DEFAULT_ERROR_MODE | CREATE_SUSPENDED, nullptr, nullptr, &startup,
                      &process)) {
    // The Win32 codes of a failed start are DOS's own numbers.
    int code = static_cast<int>(GetLastError());
    if (job != nullptr) CloseHandle(job);
    return DosError(code, code);
  }
  if (job != nullptr) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  std::int64_t started = MonotonicMilliseconds();
  DWORD wait = timeLimitSeconds > 0 ? static_cast<DWORD>(timeLimitSeconds * 1000) : INFINITE;
  if (WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT) {
    end.timedOut = true;
    if (job != nullptr) TerminateJobObject(job, 1);
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  end.milliseconds = MonotonicMilliseconds() - started;
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  end.code = static_cast<int>(code);
  CloseHandle(process.hProcess);
  if (job != nullptr) CloseHandle(job);
  return 0;
}

}  // namespace platform
