#include "hostrun/launcher_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

void ExpectSame(const Observed& got, const Observed& want) {
  EXPECT_EQ(got.exitCode, want.exitCode) << "exit code";
  EXPECT_EQ(got.console, want.console) << "console (standard error)";
  EXPECT_EQ(got.report, want.report) << "standard output";
  EXPECT_EQ(got.starts, want.starts) << "recorded starts";
  EXPECT_EQ(got.gameConfigKept, want.gameConfigKept) << "KTDPGFS.DAT kept";
}

Door::Door(const std::string& dirName) {
  std::string pattern = (fs::temp_directory_path() / "dailyhost-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // As the launcher's getcwd will name it: no symbolic links.
  root_ = fs::canonical(pattern).string();
  dir_ = root_ + "/" + dirName;
  fs::create_directory(dir_);
}

Door::~Door() {
  // A launcher left running by a failed test must not outlive it.
  for (const Running& launcher : running_) {
    kill(-launcher.pid, SIGKILL);
    waitpid(launcher.pid, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void Door::Write(const std::string& name, const std::string& bytes, unsigned mode) const {
  std::string path = In(name);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  chmod(path.c_str(), static_cast<mode_t>(mode));
}

void Door::MakeDir(const std::string& name) const { fs::create_directory(In(name)); }

bool Door::Exists(const std::string& name) const {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(In(name), ignored));
}

std::vector<std::string> Door::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void Door::FakeProgram(const std::string& name, const std::string& more) const {
  Write(name,
        "#!/bin/sh\n"
        "{\n"
        "  printf '%s in %s:' \"$0\" \"$(pwd -P)\"\n"
        "  for word in \"$@\"; do printf ' [%s]' \"$word\"; done\n"
        "  printf '\\n'\n"
        "} >> '" + Outside("starts.log") + "'\n" + more,
        0755);
}

void Door::FakePrograms() const {
  FakeProgram("CPLAYER.EXE");
  FakeProgram("HOST.EXE");
}

void Door::Install(const std::string& name, const std::string& path) const {
  fs::copy_file(path, In(name), fs::copy_options::overwrite_existing);
}

std::string Door::ComputerPlayerStart(const std::vector<std::string>& words,
                                      const std::string& name) const {
  std::string line = In(name) + " in " + dir_ + ":";
  for (const std::string& word : words) line += " [" + word + "]";
  return line + "\n";
}

std::string Door::HostStart(int gameNumber, const std::string& name,
                            const std::string& gameDir) const {
  std::string dirName = gameDir.empty() ? "GAME" + std::to_string(gameNumber) : gameDir;
  return In(name) + " in " + dir_ + ": [" + In(dirName) + "]\n";
}

pid_t Door::Start(const LaunchOptions& options) {
  ++runs_;
  // Everything the child needs is made before fork: it runs no allocator.
  std::string out = Outside("stdout." + std::to_string(runs_));
  std::string err = Outside("stderr." + std::to_string(runs_));
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal : options.blockedSignals) sigaddset(&blocked, signal);
  std::vector<int> ignored = options.ignoredSignals;

  pid_t pid = fork();
  if (pid == 0) {
    // Its own process group, so that a hung run is killed with all it started.
    setpgid(0, 0);
    if (chdir(dir_.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || outFd < 0 || errFd < 0) _exit(126);
    dup2(in, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    close_range(3, ~0U, 0);
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    for (int signal : ignored) ::signal(signal, SIG_IGN);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    execl(DAILYHOST_PATH, "dailyhost", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) running_.push_back({pid, runs_});
  return pid;
}

Observed Door::Finish(pid_t launcher, int timeoutSeconds) {
  Observed observed;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(launcher, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended == 0) {
    kill(-launcher, SIGKILL);
    waitpid(launcher, &status, 0);
    ADD_FAILURE() << "dailyhost did not end within " << timeoutSeconds << " s";
  }
  int run = 0;
  for (auto it = running_.begin(); it != running_.end(); ++it) {
    if (it->pid == launcher) {
      run = it->run;
      running_.erase(it);
      break;
    }
  }
  if (WIFEXITED(status)) {
    observed.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    observed.exitCode = 128 + WTERMSIG(status);
  }
  observed.report = ReadAll(Outside("stdout." + std::to_string(run)));
  observed.console = ReadAll(Outside("stderr." + std::to_string(run)));
  observed.starts = ReadAll(Outside("starts.log"));
  observed.gameConfigKept = Exists("KTDPGFS.DAT");
  return observed;
}

std::string Lines(std::initializer_list<std::string> lines) {
  return Lines(std::vector<std::string>(lines));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string DoorConfigWithLine3(const std::string& line3) {
  return Lines({"1", "ABCD", line3, "4", "XYZ", "6", "7", "Eighth", "Ninth", "Tenth"});
}

std::string DoorConfigFor(int games) { return DoorConfigWithLine3(std::to_string(games)); }

int Today() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return local.tm_wday;
}

std::string OnlyOn(int day, char due, char other) {
  std::string mask(7, other);
  mask[static_cast<std::size_t>(day)] = due;
  return mask;
}

std::string AllBut(int day, char notDue) { return OnlyOn(day, notDue, '1'); }
