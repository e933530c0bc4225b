#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "common/number.h"
#include "common/run_error.h"
#include "common/text.h"
#include "platform/command_line.h"
#include "platform/errors.h"
#include "platform/process.h"

extern char** environ;

namespace platform {

const bool kTailCutOnWholeCharacters = false;

namespace {

constexpr int kOtherStartFailure = 1;
// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

int StartFailure(int error) { return DosError(error, kOtherStartFailure); }

// Whether no one but root can change what `info` describes: a file's
// bytes, a directory's entries. In a sticky directory others may add
// entries but not rename or remove root's, so one is good enough above the
// program's own directory (`ancestor`), as /tmp is.
bool OnlyRootChanges(const struct stat& info, bool ancestor) {
  if (info.st_uid != 0) return false;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return ancestor && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
}

// Closes the directory it holds when it ends.
struct Directory {
  int fd = -1;
  struct stat info = {};
  ~Directory() {
    if (fd >= 0) close(fd);
  }
  // Opens `name` in `from` (or the root for none) without following a link
  // and takes its status from the open descriptor, so that what is judged
  // is what was opened.
  int Open(int from, const char* name) {
    int next = from < 0 ? open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                        : openat(from, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return errno;
    if (fd >= 0) close(fd);
    fd = next;
    return fstat(fd, &info) == 0 ? 0 : errno;
  }
};

// Walks `path` as exec resolves it, one name at a time from the root, and
// judges everything that decides which bytes run: each directory passed
// through must be root's and closed to others (sticky ones allowed above
// the program's own directory), each link followed root's, and the program
// a regular file of root's that no one else may write. Gives 0 when all
// are; cause::kWritableByOthers when one is not; when the path cannot be
// walked, the DOS number that the start would fail with.
//
// The program is then started by its path, not from a descriptor: what
// passed cannot change before the start, since only root can change any of
// it. fexecve would not serve: a script would get /dev/fd/N for $0 (and
// fail with that descriptor closed on exec), and the door's programs are
// mostly wrapper scripts.
//
// In a frame of its own, over before the wait (see ReleaseUnusedStack).
[[gnu::noinline]] int CheckOnlyRootChanges(const char* path) {
  PathText rest;
  if (path[0] != '/') {
    char current[PathText::kCapacity + 1];
    if (getcwd(current, sizeof current) == nullptr) return StartFailure(errno);
    rest.Append(current).Append('/');
  }
  rest.Append(path);
  if (rest.Cut()) return StartFailure(ENAMETOOLONG);
  Directory directory;
  int error = directory.Open(-1, nullptr);
  if (error != 0) return StartFailure(error);
  if (!OnlyRootChanges(directory.info, true)) return cause::kWritableByOthers;
  std::size_t at = 0;
  for (int links = 0;;) {
    while (at < rest.Length() && rest[at] == '/') ++at;
    std::size_t end = at;
    while (end < rest.Length() && rest[end] != '/') ++end;
    if (end - at > 255) return StartFailure(ENAMETOOLONG);
    Text<255> name(rest.Data() + at, end - at);
    std::size_t next = end;
    while (next < rest.Length() && rest[next] == '/') ++next;
    bool last = next == rest.Length();
    at = next;
    if (name.Empty() || name == ".") {
      if (last) return StartFailure(EISDIR);
      continue;
    }
    struct stat entry;
    if (fstatat(directory.fd, name.CStr(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      return StartFailure(errno);
    }
    if (S_ISLNK(entry.st_mode)) {
      if (entry.st_uid != 0) return cause::kWritableByOthers;
      if (++links > kMostLinks) return StartFailure(ELOOP);
      char target[PathText::kCapacity + 1];
      ssize_t length = readlinkat(directory.fd, name.CStr(), target, sizeof target);
      if (length < 0) return StartFailure(errno);
      // The link's target takes its place in what is left to walk.
      PathText expanded(target, static_cast<std::size_t>(length));
      if (!last) expanded.Append('/').Append(rest.Data() + at, rest.Length() - at);
      if (static_cast<std::size_t>(length) >= sizeof target || expanded.Cut()) {
        return StartFailure(ENAMETOOLONG);
      }
      rest = expanded;
      at = 0;
      if (length > 0 && target[0] == '/') {
        error = directory.Open(-1, nullptr);
        if (error != 0) return StartFailure(error);
        if (!OnlyRootChanges(directory.info, true)) return cause::kWritableByOthers;
      }
      continue;
    }
    if (!last) {
      if (!S_ISDIR(entry.st_mode)) return StartFailure(ENOTDIR);
      error = directory.Open(directory.fd, name.CStr());
      if (error != 0) return StartFailure(error);
      if (!OnlyRootChanges(directory.info, true)) return cause::kWritableByOthers;
      continue;
    }
    // The program: in a directory of root's alone, sticky or not. The
    // launcher finds its programs in any letter case, so others could put
    // one of theirs there under a name not yet taken.
    if (!OnlyRootChanges(directory.info, false)) return cause::kWritableByOthers;
    // Not a program that may be run, as exec would say.
    if (!S_ISREG(entry.st_mode)) return dos::kAccessDenied;
    return OnlyRootChanges(entry, false) ? 0 : cause::kWritableByOthers;
  }
}

}  // namespace

namespace {

// The requests to stop, and SIGCHLD, are blocked from HoldStopRequests on
// and taken only by sigtimedwait: no handler, nothing that can interrupt a
// write half-way.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
int stopRequest = 0;

sigset_t WaitedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : kStopSignals) sigaddset(&set, number);
  sigaddset(&set, SIGCHLD);
  return set;
}

bool IsStopSignal(int number) {
  for (int stop : kStopSignals) {
    if (number == stop) return true;
  }
  return false;
}

timespec After(std::int64_t milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  return {static_cast<time_t>(milliseconds / 1000),
          static_cast<long>((milliseconds % 1000) * 1000000)};
}

// The terminal of which this process is in the foreground group, or -1:
// then a program started from it gets the terminal while it runs, so that
// it can read and write it and Ctrl-C reaches it.
int ForegroundTerminal() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (isatty(fd) && tcgetpgrp(fd) == getpgrp()) return fd;
  }
  return -1;
}

// Where the main thread's stack lies as the system has it mapped now, from
// /proc/self/maps: [bottom, top). False when it cannot be told.
bool StackBounds(std::uintptr_t& bottom, std::uintptr_t& top) {
  int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Lines are read into a window that is moved on by whole lines.
  char window[4096];
  std::size_t held = 0;
  bool found = false;
  while (!found) {
    ssize_t got = read(fd, window + held, sizeof window - held);
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
    std::size_t start = 0;
    for (;;) {
      const void* newline = std::memchr(window + start, '\n', held - start);
      if (newline == nullptr) break;
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(newline) - window);
      static const char kStack[] = "[stack]";
      const std::size_t tag = sizeof kStack - 1;
      if (!found && end - start > tag && std::memcmp(window + end - tag, kStack, tag) == 0) {
        // "bottom-top perms ...", in hexadecimal.
        std::uintptr_t* bound = &bottom;
        bottom = top = 0;
        for (std::size_t i = start; i < end; ++i) {
          const char c = window[i];
          if (c == '-' && bound == &bottom) {
            bound = &top;
            continue;
          }
          const int digit = c >= '0' && c <= '9'   ? c - '0'
                            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                   : -1;
          if (digit < 0) break;
          *bound = *bound * 16 + static_cast<std::uintptr_t>(digit);
        }
        found = bottom < top;
      }
      start = end + 1;
    }
    // A line longer than the window holds no stack.
    held = start == 0 ? 0 : held - start;
    std::memmove(window, window + start, held);
  }
  close(fd);
  return found;
}

// Waits for `child` (the leader of its own group), passing stop requests
// on to its group and holding it to the time limit.
void WaitFor(pid_t child, std::int64_t timeLimitSeconds, ProgramEnd& end) {
  sigset_t waited = WaitedSignals();
  std::int64_t started = MonotonicMilliseconds();
  std::int64_t limitAt = timeLimitSeconds > 0 ? started + timeLimitSeconds * 1000 : -1;
  std::int64_t killAt = -1;
  int status = 0;
  for (;;) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) break;
    std::int64_t now = MonotonicMilliseconds();
    if (limitAt >= 0 && now >= limitAt && killAt < 0) {
      kill(-child, SIGTERM);
      end.timedOut = true;
      killAt = now + kTimeLimitGraceSeconds * 1000;
    } else if (killAt >= 0 && now >= killAt) {
      kill(-child, SIGKILL);
      killAt = now + 1000;
    }
    // Wakes at least each second, so that nothing missed holds the wait.
    std::int64_t next = now + 1000;
    if (limitAt >= 0 && killAt < 0 && limitAt < next) next = limitAt;
    if (killAt >= 0 && killAt < next) next = killAt;
    timespec wait = After(next - now);
    siginfo_t info;
    int number = sigtimedwait(&waited, &info, &wait);
    if (number > 0 && IsStopSignal(number)) {
      if (stopRequest == 0) stopRequest = number;
      kill(-child, number);
    }
  }
  end.milliseconds = MonotonicMilliseconds() - started;
  if (WIFSIGNALED(status)) {
    end.signalled = true;
    end.code = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    end.code = WEXITSTATUS(status);
  }
}

}  // namespace

// One page below this call's frame is kept, for what the caller may
// still write there.
[[gnu::noinline]] void ReleaseUnusedStack() {
  const long size = sysconf(_SC_PAGESIZE);
  if (size <= 0) return;
  const std::uintptr_t page = static_cast<std::uintptr_t>(size);
  volatile char here = 0;
  const std::uintptr_t frame = reinterpret_cast<std::uintptr_t>(&here) & ~(page - 1);
  std::uintptr_t bottom = 0;
  std::uintptr_t top = 0;
  // Only on the stack the system calls so, and only when this runs on it
  // (not under a tool that gives the program a stack of its own).
  if (!StackBounds(bottom, top) || frame < bottom + 2 * page || frame >= top) return;
  madvise(reinterpret_cast<void*>(bottom), frame - page - bottom, MADV_DONTNEED);
}

ArgumentsText DescribeArguments(const char* tail, std::size_t tailLength, Tail form) {
  ArgumentsText text;
  if (form == Tail::kOneArgument) {
    text.Append(" \"").Append(tail, tailLength).Append('"');
    return text;
  }
  CommandWords words;
  SplitCommandTail(tail, tailLength, words);
  for (int i = 0; i < words.count; ++i) text.Append(" \"").Append(words.words[i]).Append('"');
  return text;
}

void HoldStopRequests() {
  // An inherited SIG_IGN for SIGCHLD would reap the programs unseen.
  signal(SIGCHLD, SIG_DFL);
  sigset_t waited = WaitedSignals();
  sigprocmask(SIG_BLOCK, &waited, nullptr);
}

int StopRequested() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int number : kStopSignals) sigaddset(&stops, number);
  timespec now = {0, 0};
  siginfo_t info;
  int number = sigtimedwait(&stops, &info, &now);
  if (number > 0 && stopRequest == 0) stopRequest = number;
  return stopRequest;
}

StopRequestText DescribeStopRequest(int request) {
  StopRequestText text("signal ");
  return text.Append(NumberText(request));
}

int ExitCodeOfStop(int request) { return 128 + request; }

void EndAsRequested(int request) {
  signal(request, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, request);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(request);
  _exit(ExitCodeOfStop(request));
}

std::int64_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

namespace {

// Starts the program, in a frame of its own that is over by the wait: its
// arguments are the child's once it runs. 0 and the child, or the error.
[[gnu::noinline]] int Start(const char* path, const char* tail, std::size_t tailLength, Tail form,
                            int terminal, pid_t& child) {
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
  // will. A group of its own lets a stop or the time limit reach an
  // emulator's children too.
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return kOtherStartFailure;
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  // Started from a terminal, the program's group becomes the terminal's
  // foreground while it runs, set in the child before it runs.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (terminal >= 0) posix_spawn_file_actions_addtcsetpgrp_np(&actions, terminal);

  // glibc's posix_spawn gives a failed exec of the child as its result, so a
  // missing or unrunnable program is told here and not by an exit status.
  int error = posix_spawn(&child, path, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error != 0 ? StartFailure(error) : 0;
}

}  // namespace

int RunProgram(const char* path, const char* tail, std::size_t tailLength, Tail form,
               std::int64_t timeLimitSeconds, ProgramEnd& end) {
  end = ProgramEnd();
  // Root never starts what another user could have changed.
  if (geteuid() == 0) {
    int refused = CheckOnlyRootChanges(path);
    if (refused != 0) return refused;
  }
  const int terminal = ForegroundTerminal();
  pid_t child = 0;
  int error = Start(path, tail, tailLength, form, terminal, child);
  if (error != 0) return error;

  ReleaseUnusedStack();
  WaitFor(child, timeLimitSeconds, end);
  if (terminal >= 0) {
    // Back to the launcher's group; from the background that takes
    // SIGTTOU out of the way.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ttou, &before);
    tcsetpgrp(terminal, getpgrp());
    sigprocmask(SIG_SETMASK, &before, nullptr);
    // Ctrl-C reached the program alone: it was meant for the night.
    if (end.signalled && end.code == SIGINT && stopRequest == 0) stopRequest = SIGINT;
  }
  return 0;
}

}  // namespace platform
