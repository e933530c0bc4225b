#include "tests/support/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

void Drain(int fd, std::string& into, bool& open) {
  char buffer[4096];
  ssize_t count = read(fd, buffer, sizeof buffer);
  if (count > 0) {
    into.append(buffer, static_cast<std::size_t>(count));
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    open = false;  // a pseudo-terminal reports EIO once the child is gone
  }
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  int out[2];
  int err[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  int errorReader = -1;
  int errorWriter = -1;
  if (options.pseudoTerminal) {
    if (openpty(&errorReader, &errorWriter, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  } else {
    if (pipe(err) != 0) throw std::runtime_error("pipe");
    errorReader = err[0];
    errorWriter = err[1];
  }
  pid_t child = fork();
  if (child == 0) {
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(out[1], 1);
    dup2(errorWriter, 2);
    close(out[0]);
    close(errorReader);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(errorWriter);
  ProgramRun run;
  bool outOpen = true;
  bool errOpen = true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  int status = 0;
  bool reaped = false;
  rusage usage{};
  while (outOpen || errOpen) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {errorReader, POLLIN, 0}};
    poll(fds, 2, 100);
    if (outOpen && (fds[0].revents != 0)) Drain(out[0], run.standardOutput, outOpen);
    if (errOpen && (fds[1].revents != 0)) Drain(errorReader, run.standardError, errOpen);
    // A pseudo-terminal stays open while the child lives; stop once it ended.
    if (!reaped && wait4(child, &status, WNOHANG, &usage) == child) {
      reaped = true;
      Drain(out[0], run.standardOutput, outOpen);
      if (options.pseudoTerminal) {
        pollfd last = {errorReader, POLLIN, 0};
        while (errOpen && poll(&last, 1, 50) > 0) Drain(errorReader, run.standardError, errOpen);
        errOpen = false;
      }
    }
  }
  if (!reaped) wait4(child, &status, 0, &usage);
  run.peakMemoryKilobytes = usage.ru_maxrss;
  close(out[0]);
  close(errorReader);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rankvold-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool FileExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}
