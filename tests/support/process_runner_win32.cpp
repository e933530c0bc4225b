// Running a program on Windows: CreateProcessW in a job that a time-out
// kills whole, its standard output and error through pipes read by threads.
#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/process_runner.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                  static_cast<int>(utf8.size()), nullptr, 0);
  if (units <= 0) throw std::runtime_error("not UTF-8: " + utf8);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
  return wide;
}

// An argument as our programs read it, by the DOS rule: in plain quotes
// when it is empty or holds a blank or a tab, otherwise as it is. The
// other programs started here (cmd.exe) read the C run-time's rule, which
// reads the same for an argument without quotes that does not end in a
// backslash. No argument can hold a quote under the DOS rule.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  if (argument.find(L'"') != std::wstring::npos) {
    throw std::logic_error("an argument with a double quote cannot be passed on Windows");
  }
  bool quotes = argument.empty() || argument.find_first_of(L" \t") != std::wstring::npos;
  if (quotes) line += L'"';
  line += argument;
  if (quotes) line += L'"';
}

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void Close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_;
};

void Drain(HANDLE pipe, std::string* into) {
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0)
    into->append(buffer, count);
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  if (options.pseudoTerminal || options.fileSizeLimit >= 0 || options.failingCall >= 0 ||
      options.closedStandardStreams || options.openFileLimit >= 0) {
    throw std::logic_error(
        "pseudo-terminals, file size and descriptor limits, failing calls and closed streams are "
        "POSIX only");
  }
  std::wstring application = Wide(program);
  std::wstring commandLine;
  AppendQuoted(commandLine, application);
  for (const std::string& argument : arguments) {
    commandLine += L' ';
    AppendQuoted(commandLine, Wide(argument));
  }

  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  Handle outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(outRead.out(), outWrite.out(), &inheritable, 0) ||
      !CreatePipe(errRead.out(), errWrite.out(), &inheritable, 0)) {
    throw std::runtime_error("CreatePipe");
  }
  SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead.get(), HANDLE_FLAG_INHERIT, 0);
  Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                           OPEN_EXISTING, 0, nullptr));

  // The job kills the program, and whatever it started, when the run ends.
  Handle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = outWrite.get();
  startup.hStdError = errWrite.get();
  PROCESS_INFORMATION process = {};
  std::wstring directory = Wide(options.workingDirectory);
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED, nullptr, directory.empty() ? nullptr : directory.c_str(),
                      &startup, &process)) {
    throw std::runtime_error("CreateProcessW " + program + ": error " +
                             std::to_string(GetLastError()));
  }
  Handle child(process.hProcess);
  Handle thread(process.hThread);
  AssignProcessToJobObject(job.get(), child.get());
  ResumeThread(thread.get());
  outWrite.Close();
  errWrite.Close();
  input.Close();

  ProgramRun run;
  std::thread outReader(Drain, outRead.get(), &run.standardOutput);
  std::thread errReader(Drain, errRead.get(), &run.standardError);
  DWORD waited =
      WaitForSingleObject(child.get(), static_cast<DWORD>(options.timeoutSeconds) * 1000);
  if (waited != WAIT_OBJECT_0) {
    run.timedOut = true;
    TerminateJobObject(job.get(), 1);
    TerminateProcess(child.get(), 1);
    WaitForSingleObject(child.get(), 5000);
  }
  DWORD exitCode = 0;
  GetExitCodeProcess(child.get(), &exitCode);
  run.exitCode = static_cast<int>(exitCode);
  // What the program started ends with the job, and with it the pipes.
  job.Close();
  outReader.join();
  errReader.join();
  return run;
}

std::string ConsoleLines(const std::string& text) {
  std::string converted;
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

bool ReadWhileReplaceable(const std::string& path, std::string& content) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  content.clear();
  char buffer[8192];
  DWORD count = 0;
  while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
    content.append(buffer, count);
  CloseHandle(file);
  return true;
}

bool PseudoTerminalsAvailable() { return false; }

std::vector<std::string> StartWords(const std::string& program) { return {program}; }

bool UnderEmulator() { return false; }
