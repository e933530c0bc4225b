/*
 * Forks a child that stops itself before its exec, then resumes it from one system call stop to
 * the next until it enters the wanted call. There the callback runs, the signal is sent and
 * tracing ends. The last wait status goes back in the result.
 */
#include "tests/support/traced_run_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

pid_t WaitFor(pid_t pid, int& status) {
  pid_t done;
  do {
    done = waitpid(pid, &status, __WALL);
  } while (done < 0 && errno == EINTR);
  return done;
}

}  // namespace

SignalledRun RunSignalledAtCall(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::string& workingDirectory, long call, int signalNumber,
                                const std::function<void()>& atCall) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SignalledRun run;
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    if (chdir(workingDirectory.c_str()) != 0) _exit(126);
    // An ignored signal stays ignored across exec, so what the test's own runner ignores would
    // otherwise reach the program.
    for (int number : {SIGTERM, SIGINT, SIGHUP}) signal(number, SIG_DFL);
    int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
    // Holds the child until the parent has set the trace options, so they are in force before
    // execv.
    raise(SIGSTOP);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  run.pid = child;
  int status = 0;
  if (WaitFor(child, status) != child) throw std::runtime_error("waitpid");
  // An exit here comes from the set-up above: 126 for the directory or streams, 125 for ptrace.
  if (WIFEXITED(status)) {
    // The child could not be traced.
    run.status = status;
    return run;
  }
  run.traced = true;
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  // Zero at first, which drops the child's own SIGSTOP instead of delivering it.
  int deliver = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, deliver) != 0) throw std::runtime_error("ptrace");
    deliver = 0;
    if (WaitFor(child, status) != child) throw std::runtime_error("waitpid");
    // Ended before the call, also when execv failed and the child left with 127; reachedCall stays
    // false.
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    int stop = WSTOPSIG(status);
    // PTRACE_O_TRACESYSGOOD adds 0x80 to system call stops, which tells them from a plain SIGTRAP.
    if (stop == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info = {};
      if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) continue;
      // A call stops on entry and again on exit; only the entry counts.
      if (info.op != PTRACE_SYSCALL_INFO_ENTRY || static_cast<long>(info.entry.nr) != call)
        continue;
      // Stopped as it enters the call: the signal waits for it there.
      run.reachedCall = true;
      if (atCall) atCall();
      // Sent while the child is still stopped, so the signal is pending before the detach lets it
      // run.
      kill(child, signalNumber);
      ptrace(PTRACE_DETACH, child, nullptr, 0);
      if (WaitFor(child, status) != child) throw std::runtime_error("waitpid");
      break;
    }
    // An exec event, or a signal of the program's own to pass on.
    if (stop != SIGTRAP && (status >> 16) == 0) deliver = stop;
  }
  run.status = status;
  return run;
}
