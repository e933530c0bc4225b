// The door on POSIX: the launcher forked and exec'd in its own process
// group, fake programs as shell scripts.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/launcher_fixture.h"
#include "tests/support/process_runner.h"

namespace fs = std::filesystem;

// The launcher leads its own process group, so pid is also the group's number.
struct Door::Running {
  pid_t pid;
  int run;  // numbers the run's output files
};

const char Door::kSeparator = '/';
const bool Door::kExecuteBits = true;

Door::Door(const std::string& dirName, const std::string& at) {
  std::string pattern = (fs::temp_directory_path() / "dailyhost-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern must be a writable string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // As the launcher's getcwd will name it: no symbolic links.
  root_ = fs::canonical(pattern).string();
  // With `at`, the door lies outside root_, which still holds the notes and output files.
  dir_ = at.empty() ? root_ + "/" + dirName : at;
  if (at.empty()) fs::create_directory(dir_);
  at_ = at;
}

Door::~Door() {
  // A launcher left running by a failed test must not outlive it.
  for (const auto& launcher : running_) {
    // The negative number signals the whole group, including programs the launcher started;
    // waitpid then reaps the launcher itself.
    kill(-launcher->pid, SIGKILL);
    waitpid(launcher->pid, nullptr, 0);
  }
  if (!at_.empty()) {
    // Only the contents go; the directory at_ was there before and stays.
    for (const auto& entry : fs::directory_iterator(at_)) RemoveTree(entry.path().string());
  }
  RemoveTree(root_);
}

void Door::FakeProgram(const std::string& name, const FakeBehaviour& behaviour) const {
  // The braces send the whole record through one redirection, and >> keeps the lines of earlier
  // programs. pwd -P gives the directory without symbolic links, matching the canonical root_.
  std::string script =
      "#!/bin/sh\n"
      "{\n"
      "  printf '%s in %s:' \"$0\" \"$(pwd -P)\"\n"
      "  for word in \"$@\"; do printf ' [%s]' \"$word\"; done\n"
      "  printf '\\n'\n"
      "} >> '" +
      Outside("starts.log") + "'\n";
  if (!behaviour.startedMark.empty()) script += "touch '" + Outside(behaviour.startedMark) + "'\n";
  if (!behaviour.waitFor.empty()) {
    // 200 rounds of 0.05 s make the limit of 10 s, after which the script goes on anyway.
    script +=
        "n=0\n"
        "while [ ! -e '" +
        Outside(behaviour.waitFor) +
        "' ] && [ $n -lt 200 ]; do\n"
        "  sleep 0.05; n=$((n+1))\n"
        "done\n";
  }
  if (!behaviour.leaves.empty()) {
    // 300 rounds of 0.1 s make half a minute. The subshell runs in the background, so the script
    // ends without waiting for it.
    script += "( n=0; while [ $n -lt 300 ]; do echo x >>'" + Outside(behaviour.leaves) +
              "'; sleep 0.1; n=$((n+1)); done ) &\n";
  }
  // $$ is the script's own shell, so the exit line below is not reached.
  if (behaviour.killed) script += "kill -KILL $$\n";
  script += "exit " + std::to_string(behaviour.exitCode) + "\n";
  Write(name, script, 0755);
}

Door::Launch Door::Start(const LaunchOptions& options) {
  // Runs count from 1; the number is the Launch value and also names the files, such as stdout.1
  // and stderr.1.
  ++runs_;
  // Everything the child needs is made before fork: it runs no allocator.
  std::string out = Outside("stdout." + std::to_string(runs_));
  std::string err = Outside("stderr." + std::to_string(runs_));
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal : options.blockedSignals) sigaddset(&blocked, signal);
  std::vector<int> ignored = options.ignoredSignals;
  std::string directory = options.directory.empty() ? dir_ : options.directory;
  // One word means the program starts directly; with more, the first word is the emulator to
  // execute and the rest are its arguments.
  std::vector<std::string> words = StartWords(DAILYHOST_PATH);
  if (words.size() == 1) words[0] = "dailyhost";  // argv[0] as a shell gives it
  std::vector<std::string> arguments = options.arguments;
  std::vector<char*> argv;
  // argv points into words and arguments, so neither may change between here and execv.
  for (std::string& word : words) argv.push_back(word.data());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const char* program = words.size() == 1 ? DAILYHOST_PATH : argv[0];
  bool closed = options.closedStandardStreams;

  pid_t pid = fork();
  if (pid == 0) {
    // Its own process group, so that a hung run is killed with all it started.
    setpgid(0, 0);
    // Exit code 126 marks a failed preparation and 127 a failed execv, so a test sees them as the
    // launcher's exit code.
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (closed) {
      // Closes every descriptor from 0 up, so the launcher starts with none open.
      close_range(0, ~0U, 0);
    } else {
      int in = open("/dev/null", O_RDONLY);
      int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || outFd < 0 || errFd < 0) _exit(126);
      dup2(in, 0);
      dup2(outFd, 1);
      dup2(errFd, 2);
      // The streams now sit on 0 to 2; the originals and whatever the test process had open are
      // closed.
      close_range(3, ~0U, 0);
    }
    // Ignored signals stay ignored across execv, so those the test runner ignores are reset first.
    // The calls for SIGKILL and SIGSTOP fail without effect.
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    for (int signal : ignored) ::signal(signal, SIG_IGN);
    // The signal mask survives execv too; setting it outright drops the test process's own mask,
    // and an empty set blocks nothing.
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    execv(program, argv.data());
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // process.
    _exit(127);
  }
  if (pid < 0) throw std::runtime_error("fork failed");
  running_.push_back(std::make_unique<Running>(Running{pid, runs_}));
  return runs_;
}

void Door::Signal(Launch launcher, int signal) const {
  for (const auto& running : running_) {
    // A positive pid reaches only the launcher, not the programs in its group.
    if (running->run == launcher) kill(running->pid, signal);
  }
}

// Each launch can be finished once: its entry is erased here, and a second call throws.
Observed Door::Finish(Launch launcher, int timeoutSeconds) {
  Observed observed;
  auto it = running_.begin();
  while (it != running_.end() && (*it)->run != launcher) ++it;
  if (it == running_.end()) throw std::logic_error("no such launcher");
  pid_t pid = (*it)->pid;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  pid_t ended = 0;
  // waitpid with WNOHANG returns 0 while the launcher runs, so the loop polls every 5 ms up to the
  // deadline.
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended == 0) {
    kill(-pid, SIGKILL);
    // After SIGKILL this blocking wait collects the status, which then reads as 128 + 9 = 137.
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "dailyhost did not end within " << timeoutSeconds << " s";
  }
  // The pid is reaped and may be reused by the system; erasing it keeps the destructor from
  // signalling a stranger.
  running_.erase(it);
  if (WIFEXITED(status)) {
    observed.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    observed.exitCode = 128 + WTERMSIG(status);
  }
  observed.report = ReadFileIfAny(Outside("stdout." + std::to_string(launcher)));
  observed.console = ReadFileIfAny(Outside("stderr." + std::to_string(launcher)));
  // The log belongs to the door, not to the run, so it also holds the starts of earlier or
  // parallel runs.
  observed.starts = ReadFileIfAny(Outside("starts.log"));
  observed.gameConfigKept = Exists("KTDPGFS.DAT");
  return observed;
}

int Today() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return local.tm_wday;
}
