#include "tests/support/process_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <stdexcept>

namespace {

#ifdef RANKVOLD_TEST_EMULATOR
// The machine an ELF file is built for (e_machine, as the little-endian
// targets have it), or 0 for any other file.
unsigned ElfMachine(const char* path) {
  unsigned char header[20] = {};
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ssize_t got = read(fd, header, sizeof header);
  close(fd);
  if (got != static_cast<ssize_t>(sizeof header) || header[0] != 0x7f || header[1] != 'E' ||
      header[2] != 'L' || header[3] != 'F') {
    return 0;
  }
  return header[18] | static_cast<unsigned>(header[19]) << 8;
}
#endif

// Reads what is there; false once the writer side is closed (a
// pseudo-terminal reports EIO once the child is gone).
bool Drain(int fd, std::string& into) {
  char buffer[4096];
  ssize_t count = read(fd, buffer, sizeof buffer);
  if (count > 0) {
    into.append(buffer, static_cast<std::size_t>(count));
    return true;
  }
  return count < 0 && (errno == EINTR || errno == EAGAIN);
}

// Makes the system call `call` fail with EPERM from now on, in this
// process and what it executes.
bool FailSystemCall(long call) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  // Everything the child needs is prepared before the fork: between fork
  // and exec it may only make async-signal-safe calls, since the test may
  // have threads of its own.
  std::vector<std::string> words = StartWords(program);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const char* directory =
      options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();

  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (options.closedStandardOutput) {
    close(out[0]);
    out[0] = -1;
  }
  if (options.pseudoTerminal) {
    if (openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    fcntl(err[0], F_SETFD, FD_CLOEXEC);
    fcntl(err[1], F_SETFD, FD_CLOEXEC);
  } else if (pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    if (directory != nullptr && chdir(directory) != 0) _exit(126);
    umask(static_cast<mode_t>(options.umask));
    if (options.userId >= 0) {
      gid_t group = static_cast<gid_t>(options.userId);
      if (setgroups(0, nullptr) != 0 || setgid(group) != 0 ||
          setuid(static_cast<uid_t>(options.userId)) != 0) {
        _exit(126);
      }
    }
    if (options.fileSizeLimit >= 0) {
      struct sigaction ignore = {};
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGXFSZ, &ignore, nullptr);
      struct rlimit limit = {static_cast<rlim_t>(options.fileSizeLimit),
                             static_cast<rlim_t>(options.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (options.failingCall >= 0 && !FailSystemCall(options.failingCall)) _exit(126);
    if (options.closedStandardStreams) {
      close(0);
      close(1);
      close(2);
    } else {
      int input = open("/dev/null", O_RDONLY);
      if (input < 0 || dup2(input, 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) {
        _exit(126);
      }
      if (input > 2) close(input);
    }
    if (options.openFileLimit >= 0) {
      // Only the three streams: what the test's own runner left open
      // would count against the limit.
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      struct rlimit limit = {static_cast<rlim_t>(options.openFileLimit),
                             static_cast<rlim_t>(options.openFileLimit)};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);

  ProgramRun run;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  auto timeLeft = [&deadline] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now())
        .count();
  };
  int status = 0;
  bool reaped = false;
  struct rusage usage = {};
  bool outOpen = out[0] >= 0;
  bool errOpen = true;
  while (outOpen || errOpen) {
    long long left = timeLeft();
    if (left <= 0) {
      run.timedOut = true;
      break;
    }
    pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    int ready = poll(fds, 2, static_cast<int>(std::min(left, 50LL)));
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
        outOpen = Drain(out[0], run.standardOutput);
      if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
        errOpen = Drain(err[0], run.standardError);
    }
    // A pseudo-terminal stays open while anything holds it; once the child
    // has ended, take what is left and stop.
    if (options.pseudoTerminal && !reaped && wait4(child, &status, WNOHANG, &usage) == child) {
      reaped = true;
      pollfd last = {err[0], POLLIN, 0};
      while (errOpen && poll(&last, 1, 50) > 0) errOpen = Drain(err[0], run.standardError);
      errOpen = false;
    }
  }
  if (out[0] >= 0) close(out[0]);
  close(err[0]);

  // The pipes are closed by the child's exit; give it the rest of the time
  // to be reaped, then kill it.
  while (!reaped) {
    pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("wait4");
    if (run.timedOut || timeLeft() <= 0) {
      run.timedOut = true;
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      break;
    }
    usleep(1000);
  }
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
  run.peakMemoryKilobytes = usage.ru_maxrss;
  return run;
}

std::string ConsoleLines(const std::string& text) { return text; }

bool ReadWhileReplaceable(const std::string& path, std::string& content) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  content.clear();
  char buffer[8192];
  for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) > 0;) {
    content.append(buffer, static_cast<std::size_t>(count));
  }
  close(fd);
  return true;
}

bool PseudoTerminalsAvailable() { return true; }

std::vector<std::string> StartWords(const std::string& program) {
#ifdef RANKVOLD_TEST_EMULATOR
  // The tests are built for the target too: a program of the same machine
  // as this one is the target's. Under qemu, /proc/self/exe is the test.
  static const unsigned target = ElfMachine("/proc/self/exe");
  if (target != 0 && ElfMachine(program.c_str()) == target) {
    std::vector<std::string> words = {RANKVOLD_TEST_EMULATOR};
    words.push_back(program);
    return words;
  }
#endif
  return {program};
}

bool UnderEmulator() {
#ifdef RANKVOLD_TEST_EMULATOR
  return true;
#else
  return false;
#endif
}
