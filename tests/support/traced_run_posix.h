// A run stopped at a chosen point, for a signal that must arrive exactly
// there: the program runs under ptrace until it enters a given system call
// for the first time, gets the signal and goes on untraced.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct SignalledRun {
  bool traced = false;       // false: tracing is not allowed here
  bool reachedCall = false;  // false: the program ended before entering the call
  int status = 0;            // as waitpid gives it
  pid_t pid = 0;
};

// `call` is a SYS_ number; `atCall`, when given, is called while the
// program is stopped there, before the signal. Standard input, output and
// error are the null device; SIGTERM, SIGINT and SIGHUP reach the program
// with their default dispositions.
SignalledRun RunSignalledAtCall(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::string& workingDirectory, long call, int signalNumber,
                                const std::function<void()>& atCall = {});
