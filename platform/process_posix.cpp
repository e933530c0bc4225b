#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "common/text.h"
#include "platform/command_line.h"
#include "platform/errors.h"
#include "platform/process.h"

extern char** environ;

namespace platform {

namespace {
constexpr int kOtherStartFailure = 1;
}  // namespace

int RunProgram(const char* path, const char* tail, std::size_t tailLength, Tail form) {
  // posix_spawn takes char* const[] for C's sake; it does not write them.
  char* argv[sizeof CommandWords::words / sizeof(char*) + 2];
  int count = 0;
  argv[count++] = const_cast<char*>(path);
  PathText argument;
  CommandWords words;
  if (form == Tail::kOneArgument) {
    if (tailLength > PathText::kCapacity) return kOtherStartFailure;
    argument.Append(tail, tailLength);
    argv[count++] = const_cast<char*>(argument.CStr());
  } else {
    SplitCommandTail(tail, tailLength, words);
    for (int i = 0; i < words.count; ++i) argv[count++] = const_cast<char*>(words.words[i]);
  }
  argv[count] = nullptr;

  // Whatever the launcher inherited (an ignored SIGINT from cron or nohup, a
  // blocked signal), the started program gets the system's defaults. glibc
  // leaves only its own reserved signals, which programs cannot use, as it
  // will.
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return kOtherStartFailure;
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // glibc's posix_spawn gives a failed exec of the child as its result, so a
  // missing or unrunnable program is told here and not by an exit status.
  pid_t child = 0;
  int error = posix_spawn(&child, path, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return DosError(error, kOtherStartFailure);

  // The program's exit status is its own matter; only its end counts.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

}  // namespace platform
