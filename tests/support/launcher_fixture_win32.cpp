// The door on Windows: the launcher started in a job that a time-out kills
// with everything it started, fake programs as copies of fake_program.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/launcher_fixture.h"
#include "tests/support/process_runner.h"

namespace fs = std::filesystem;

namespace {

// Converts through PathOf, so the text is read as UTF-8 whatever the code page; it serves for
// arguments as well as paths.
std::wstring Wide(const std::string& utf8) { return PathOf(utf8).wstring(); }

HANDLE InheritableFile(const std::wstring& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable, without which the launcher could not use it as a standard
  // stream. Sharing read, write and delete lets the test read the file while a process still holds
  // it.
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inheritable, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// Owns both handles, hence no copying: a second owner would close them twice. Destroying an entry
// also ends its job.
struct Door::Running {
  int run = 0;
  HANDLE process = nullptr;
  HANDLE job = nullptr;
  Running() = default;
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  ~Running() {
    CloseHandle(process);
    CloseHandle(job);  // kills whatever is still running in it
  }
};

const char Door::kSeparator = '\\';
const bool Door::kExecuteBits = false;

Door::Door(const std::string& dirName, const std::string& at) {
  static std::atomic<unsigned> made{0};
  // Trailing separators go, so that the join below yields exactly one.
  std::wstring temp = fs::temp_directory_path().wstring();
  while (!temp.empty() && (temp.back() == L'\\' || temp.back() == L'/')) temp.pop_back();
  // The clock value separates test processes and the counter separates doors within one. Should a
  // name be taken all the same, CreateDirectoryW fails and the next number is tried.
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; root_.empty() && attempt < 1000; ++attempt) {
    std::wstring candidate =
        temp + L"\\dailyhost-" + std::to_wstring(stamp) + L"-" + std::to_wstring(made++);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) root_ = Utf8Of(fs::path(candidate));
  }
  if (root_.empty()) throw std::runtime_error("no temporary directory");
  // As the launcher's current directory will name it.
  dir_ = at.empty() ? root_ + "\\" + dirName : at;
  if (at.empty()) fs::create_directory(PathOf(dir_));
  at_ = at;
}

Door::~Door() {
  // A launcher left running by a failed test must not outlive it.
  for (const auto& launcher : running_) {
    // Termination is not immediate, and Windows does not delete the file of a running program;
    // hence the wait of at most 5 s before the trees are removed.
    TerminateJobObject(launcher->job, 1);
    WaitForSingleObject(launcher->process, 5000);
  }
  // Closes the process and job handles before the directories are deleted.
  running_.clear();
  if (!at_.empty()) {
    for (const auto& entry : fs::directory_iterator(PathOf(at_))) RemoveTree(Utf8Of(entry.path()));
  }
  RemoveTree(root_);
}

void Door::FakeProgram(const std::string& name, const FakeBehaviour& behaviour) const {
  Install(name, FAKE_PROGRAM_PATH);
  // The steps stand in the order in which the POSIX script performs them. A host with startedMark
  // "host-started" and waitFor "release" gets "mark host-started", "wait release" and "exit 0",
  // one per line.
  std::string steps;
  if (!behaviour.startedMark.empty()) steps += "mark " + behaviour.startedMark + "\n";
  if (!behaviour.waitFor.empty()) steps += "wait " + behaviour.waitFor + "\n";
  if (!behaviour.leaves.empty()) steps += "leave " + behaviour.leaves + "\n";
  if (behaviour.killed) steps += "killed 1\n";
  steps += "exit " + std::to_string(behaviour.exitCode) + "\n";
  // The steps lie next to the door, under the program's name, as in HOST.EXE.behaviour, so they do
  // not appear among the door's entries.
  WriteFile(Outside(name + ".behaviour"), steps);
}

Door::Launch Door::Start(const LaunchOptions& options) {
  ++runs_;
  HANDLE input = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE output = InheritableFile(Wide(Outside("stdout." + std::to_string(runs_))), GENERIC_WRITE,
                                  CREATE_ALWAYS);
  HANDLE error = InheritableFile(Wide(Outside("stderr." + std::to_string(runs_))), GENERIC_WRITE,
                                 CREATE_ALWAYS);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE ||
      error == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot open the launcher's standard handles");
  }
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  // Closing the last handle to the job kills the processes in it, so even an abrupt end of the
  // test process leaves none behind.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // With closed streams the three handles stay null while STARTF_USESTDHANDLES remains set, so the
  // launcher does not get the test's own streams instead.
  if (!options.closedStandardStreams) {
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
  }
  PROCESS_INFORMATION process = {};
  std::wstring application = Wide(DAILYHOST_PATH);
  // The first word is only the name the launcher sees for itself; the application path decides
  // what runs. Arguments are added without quoting, so a test must quote them itself.
  std::wstring commandLine = L"dailyhost";
  for (const std::string& argument : options.arguments) commandLine += L" " + Wide(argument);
  std::wstring directory = Wide(options.directory.empty() ? dir_ : options.directory);
  // The fake programs leave their notes where this door keeps them.
  SetEnvironmentVariableW(L"DOOR_NOTES", Wide(root_).c_str());
  // The error mode is inherited by the program a process starts.
  UINT previous = SetErrorMode(options.errorMode);
  // Created suspended, so that it cannot start a program before it is in the job; such a program
  // would escape the time-out. The command line is passed as data() because CreateProcessW may
  // write to it.
  BOOL started = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                CREATE_SUSPENDED, nullptr, directory.c_str(), &startup, &process);
  // Read at once, before the calls below can overwrite the error code.
  DWORD failure = GetLastError();
  SetErrorMode(previous);
  // The launcher has inherited its own copies, so these are no longer needed whether or not it
  // started.
  CloseHandle(input);
  CloseHandle(output);
  CloseHandle(error);
  if (!started)
    throw std::runtime_error("cannot start dailyhost: error " + std::to_string(failure));
  // Must come before ResumeThread: only processes started after this join the job by inheritance.
  AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  auto running = std::make_unique<Running>();
  running->run = runs_;
  // From here the entry owns the process and job handles; the thread handle was needed only to
  // resume.
  running->process = process.hProcess;
  running->job = job;
  running_.push_back(std::move(running));
  return runs_;
}

Observed Door::Finish(Launch launcher, int timeoutSeconds) {
  Observed observed;
  auto it = running_.begin();
  while (it != running_.end() && (*it)->run != launcher) ++it;
  if (it == running_.end()) throw std::logic_error("no such launcher");
  Running& running = **it;
  // The wait takes milliseconds: 30 s become 30000.
  if (WaitForSingleObject(running.process, static_cast<DWORD>(timeoutSeconds) * 1000) !=
      WAIT_OBJECT_0) {
    // Ends the launcher and its programs with exit code 1, which the Observed then shows beside
    // the recorded failure.
    TerminateJobObject(running.job, 1);
    WaitForSingleObject(running.process, 5000);
    ADD_FAILURE() << "dailyhost did not end within " << timeoutSeconds << " s";
  }
  DWORD exitCode = 0;
  // Needs the process handle, so it comes before erase closes it.
  GetExitCodeProcess(running.process, &exitCode);
  observed.exitCode = static_cast<int>(exitCode);
  // Destroys the entry that `running` refers to and closes its job, so programs left in the job
  // end before the output is read.
  running_.erase(it);
  observed.report = ReadFileIfAny(Outside("stdout." + std::to_string(launcher)));
  observed.console = ReadFileIfAny(Outside("stderr." + std::to_string(launcher)));
  observed.starts = ReadFileIfAny(Outside("starts.log"));
  observed.gameConfigKept = Exists("KTDPGFS.DAT");
  return observed;
}

int Today() {
  std::time_t now = std::time(nullptr);
  std::tm local = {};
  // The Windows localtime_s takes the result first and the time second.
  localtime_s(&local, &now);
  return local.tm_wday;
}
