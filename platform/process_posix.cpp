#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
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
#include "platform/path_walk_posix.h"
#include "platform/posix_io.h"
#include "platform/process.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

extern char** environ;

namespace platform {

const bool kTailCutOnWholeCharacters = false;

namespace {

constexpr int kOtherStartFailure = 1;
// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

int StartFailure(int error) { return DosError(error, kOtherStartFailure); }

// Whether no one but root and `user` can change what `info` describes: a
// file's bytes, a directory's entries. In a sticky directory others may
// add entries but not rename or remove its owner's, so one is good enough
// above the program's own directory (`ancestor`), as /tmp is.
bool OnlyTrustedChange(const struct stat& info, uid_t user, bool ancestor) {
  if (info.st_uid != 0 && info.st_uid != user) return false;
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
  // is what was opened. O_PATH: a directory its user may search but not
  // list is walked as exec walks it.
  int Open(int from, const char* name) {
    int next = from < 0 ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                        : openat(from, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return errno;
    if (fd >= 0) close(fd);
    fd = next;
    return fstat(fd, &info) == 0 ? 0 : errno;
  }
};

// Walks `path` as exec resolves it, one name at a time from the root, and
// judges everything that decides which bytes run: each directory passed
// through must be root's or `user`'s and closed to others (sticky ones
// allowed above the program's own directory), each link followed root's
// or `user`'s, and the program a regular file of theirs that no one else
// may write. Gives 0 when all are; cause::kWritableByOthers when one is
// not; when the path cannot be walked, the DOS number that the start
// would fail with.
//
// The program is then started by its path, not from a descriptor: what
// passed cannot change before the start, since only root and the user it
// runs as can change any of it. fexecve would not serve: a script would
// get /dev/fd/N for $0 (and fail with that descriptor closed on exec), and
// the door's programs are mostly wrapper scripts.
//
// In a frame of its own, over before the wait (see ReleaseUnusedStack).
[[gnu::noinline]] int CheckOnlyTrustedChange(const char* path, uid_t user) {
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
  if (!OnlyTrustedChange(directory.info, user, true)) return cause::kWritableByOthers;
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
      if (entry.st_uid != 0 && entry.st_uid != user) return cause::kWritableByOthers;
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
        if (!OnlyTrustedChange(directory.info, user, true)) return cause::kWritableByOthers;
      }
      continue;
    }
    if (!last) {
      if (!S_ISDIR(entry.st_mode)) return StartFailure(ENOTDIR);
      error = directory.Open(directory.fd, name.CStr());
      if (error != 0) return StartFailure(error);
      if (!OnlyTrustedChange(directory.info, user, true)) return cause::kWritableByOthers;
      continue;
    }
    // The program: in a directory of root's or the user's alone, sticky or
    // not. The launcher finds its programs in any letter case, so others
    // could put one of theirs there under a name not yet taken.
    if (!OnlyTrustedChange(directory.info, user, false)) return cause::kWritableByOthers;
    // Not a program that may be run, as exec would say.
    if (!S_ISREG(entry.st_mode)) return dos::kAccessDenied;
    return OnlyTrustedChange(entry, user, false) ? 0 : cause::kWritableByOthers;
  }
}

}  // namespace

namespace {

// The requests to stop, and SIGCHLD, are blocked from HoldStopRequests on
// and taken only from a signalfd or by sigtimedwait: no handler, nothing
// that can interrupt a write half-way.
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

// The terminal of which this process is in the foreground group, or -1:
// then a program started from it gets the terminal while it runs, so that
// it can read and write it and Ctrl-C reaches it.
int ForegroundTerminal() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (isatty(fd) && tcgetpgrp(fd) == getpgrp()) return fd;
  }
  return -1;
}

// Whether the launcher's own output is a terminal, as it was at its first
// start: it does not change during a night.
bool OnTerminal() {
  static const bool terminal = isatty(STDOUT_FILENO) == 1 || isatty(STDERR_FILENO) == 1;
  return terminal;
}

// Once a night, at the first start: whatever a program starts becomes the
// launcher's child once its parent ends (the launcher is their reaper), so
// that it can be ended with the program's step; and SIGCHLD waits to be
// taken.
void BecomeReaper() {
  static bool done = false;
  if (done) return;
  done = true;
  prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childSignal, nullptr);
}

timespec After(std::int64_t milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  return {static_cast<time_t>(milliseconds / 1000),
          static_cast<long>((milliseconds % 1000) * 1000000)};
}

// A descriptor closed when it goes.
struct Descriptor {
  int fd = -1;
  ~Descriptor() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

// A started program's standard output or error on its way, a line at a
// time, to the launcher's own stream `to` and to the night's report.
struct OutputCopy {
  Descriptor from;  // the pipe's end the launcher reads
  int to = -1;
  char text[kLongestOutputPiece];
  std::size_t length = 0;

  void Pass(ProgramReport& report, const char* at, std::size_t count) {
    if (count == 0) return;
    // Best effort, as the launcher's own console lines.
    if (to >= 0) WriteAll(to, at, count);
    if (at[count - 1] == '\n') --count;
    if (count > 0 && at[count - 1] == '\r') --count;
    report.Line(at, count);
  }

  // Takes what the pipe holds, once poll has said that it holds
  // something: one read, which then does not block, so that a program
  // that writes without pause cannot hold the wait. At the pipe's end, the
  // unfinished line too.
  void Take(ProgramReport& report) {
    ssize_t got;
    do {
      got = read(from.fd, text + length, sizeof text - length);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return;
    if (got == 0) {
      Pass(report, text, length);
      length = 0;
      from.Close();
      return;
    }
    std::size_t begin = 0;
    std::size_t end = length + static_cast<std::size_t>(got);
    for (std::size_t i = length; i < end; ++i) {
      if (text[i] != '\n') continue;
      Pass(report, text + begin, i + 1 - begin);
      begin = i + 1;
    }
    length = end - begin;
    for (std::size_t i = 0; i < length; ++i) text[i] = text[begin + i];
    if (length == sizeof text) {
      Pass(report, text, length);
      length = 0;
    }
  }
};

// What the launcher watches while a program, and what it left, run: the
// signals it waits for, and the program's output when it comes through it.
struct Watch {
  explicit Watch(ProgramReport& to) : report(to) {}
  ProgramReport& report;
  // Where a wait with output to copy takes the stop requests and SIGCHLD
  // from, beside the pipes: a signalfd, made with them.
  Descriptor signals;
  OutputCopy copies[2];
  bool groupStopped = false;  // a stop request was passed on to the group

  // A stop request kept, and passed on to the group `group` when there is
  // one.
  void Stop(int number, pid_t group) {
    if (!IsStopSignal(number)) return;
    if (stopRequest == 0) stopRequest = number;
    if (group <= 0) return;
    kill(-group, number);
    groupStopped = true;
  }

  // Waits at most `milliseconds` for a signal or output: copies the
  // output, keeps a stop request and passes it on to the group `group`
  // when there is one. False when nothing came.
  bool Await(std::int64_t milliseconds, pid_t group) {
    if (copies[0].from.fd < 0 && copies[1].from.fd < 0) {
      // Nothing to copy: the signals alone, taken as they come.
      sigset_t waited = WaitedSignals();
      timespec wait = After(milliseconds);
      siginfo_t info;
      int number = sigtimedwait(&waited, &info, &wait);
      if (number <= 0) return false;
      Stop(number, group);
      return true;
    }
    pollfd ready[3];
    OutputCopy* of[3] = {};
    nfds_t count = 0;
    ready[count++] = {signals.fd, POLLIN, 0};
    for (OutputCopy& copy : copies) {
      if (copy.from.fd < 0) continue;
      of[count] = &copy;
      ready[count++] = {copy.from.fd, POLLIN, 0};
    }
    if (milliseconds < 0) milliseconds = 0;
    if (poll(ready, count, static_cast<int>(milliseconds)) <= 0) return false;
    // Each signal waits once, however often it came: one read takes all.
    signalfd_siginfo infos[4];
    ssize_t got = (ready[0].revents & POLLIN) != 0 ? read(signals.fd, infos, sizeof infos) : 0;
    for (ssize_t i = 0; got > 0 && i < got / static_cast<ssize_t>(sizeof infos[0]); ++i) {
      Stop(static_cast<int>(infos[i].ssi_signo), group);
    }
    for (nfds_t i = 1; i < count; ++i) {
      if ((ready[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) of[i]->Take(report);
    }
    return true;
  }

  // What the pipes hold now, taken while they hold any (a descriptor
  // passed on to a process of no one's could hold them open for ever).
  void TakeWhatIsThere() {
    while (copies[0].from.fd >= 0 || copies[1].from.fd >= 0) {
      if (!Await(0, 0)) break;
    }
  }

  // After the last process of the program: what is left in the pipes.
  void Drain() {
    TakeWhatIsThere();
    for (OutputCopy& copy : copies) {
      copy.Pass(report, copy.text, copy.length);
      copy.length = 0;
      copy.from.Close();
    }
  }
};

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
void WaitFor(pid_t child, std::int64_t timeLimitSeconds, Watch& watch, ProgramEnd& end) {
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
    watch.Await(next - now, child);
  }
  end.milliseconds = MonotonicMilliseconds() - started;
  if (WIFSIGNALED(status)) {
    end.signalled = true;
    end.code = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    end.code = WEXITSTATUS(status);
  }
}

bool AllDigits(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

// Reads the whole of a small /proc file into `text`; its length, or -1.
ssize_t ReadProcFile(const char* path, char* text, std::size_t capacity) {
  int fd = OpenRetrying(path, O_RDONLY);
  if (fd < 0) return -1;
  std::size_t length = 0;
  while (length < capacity) {
    ssize_t got = read(fd, text + length, capacity - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
  }
  close(fd);
  return static_cast<ssize_t>(length);
}

// Calls `visit` with each child the launcher still has that has not ended:
// as /proc/self/task/*/children lists them, or, where the kernel keeps no
// such list, from the parent that /proc/PID/stat gives every process. A
// child's PID is not reused before the launcher has reaped it, so each one
// named is its own. False when /proc cannot be read at all.
template <typename Visit>
bool ForEachChild(Visit visit) {
  bool listed = false;
  bool kept = true;
  int tasks = OpenRetrying("/proc/self/task", O_RDONLY | O_DIRECTORY);
  if (tasks < 0) return false;
  ForEachEntry(tasks, [&](const char* task) {
    if (!kept || !AllDigits(task)) return;
    PathText path("/proc/self/task/");
    path.Append(task).Append("/children");
    char text[4096];
    ssize_t length = ReadProcFile(path.CStr(), text, sizeof text);
    if (length < 0) {
      kept = false;
      return;
    }
    listed = true;
    pid_t pid = 0;
    for (ssize_t i = 0; i <= length; ++i) {
      if (i < length && text[i] >= '0' && text[i] <= '9') {
        pid = pid * 10 + (text[i] - '0');
      } else if (pid > 0) {
        visit(pid);
        pid = 0;
      }
    }
  });
  if (listed) return true;
  int all = OpenRetrying("/proc", O_RDONLY | O_DIRECTORY);
  if (all < 0) return false;
  pid_t self = getpid();
  ForEachEntry(all, [&](const char* name) {
    if (!AllDigits(name)) return;
    PathText path("/proc/");
    path.Append(name).Append("/stat");
    // "PID (NAME) STATE PPID ...": the name may hold blanks and brackets.
    char text[512];
    ssize_t length = ReadProcFile(path.CStr(), text, sizeof text - 1);
    if (length <= 0) return;
    text[length] = '\0';
    char* after = nullptr;
    for (char* c = text; *c != '\0'; ++c) {
      if (*c == ')') after = c;
    }
    if (after == nullptr || after[1] != ' ' || after[2] == '\0' || after[2] == 'Z') return;
    long parent = 0;
    for (char* c = after + 4; *c >= '0' && *c <= '9'; ++c) parent = parent * 10 + (*c - '0');
    if (parent == self) {
      long pid = 0;
      for (const char* c = name; *c != '\0'; ++c) pid = pid * 10 + (*c - '0');
      visit(static_cast<pid_t>(pid));
    }
    listed = true;
  });
  return listed;
}

// Once the program has ended, whatever it left running is the launcher's
// (its orphans came to it as the reaper): each gets SIGTERM (and SIGCONT,
// should it be stopped), those still there after the grace SIGKILL, until
// no child is left. Where nothing can list them, the program's group gets
// the signals instead.
void EndWhatIsLeft(pid_t group, Watch& watch, ProgramEnd& end) {
  // What the program's group got with the program (its time limit, a stop
  // request) ends with it too, a moment later: only what outlives that
  // moment, once no child has ended for a fifth of a second, was left.
  if (end.timedOut || watch.groupStopped) {
    std::int64_t now = MonotonicMilliseconds();
    const std::int64_t latest = now + 2000;
    std::int64_t quietAt = now + 200;
    while (now < quietAt && now < latest) {
      pid_t reaped = waitpid(-1, nullptr, WNOHANG);
      if (reaped < 0 && errno != EINTR) return;  // no child at all
      if (reaped > 0) quietAt = MonotonicMilliseconds() + 200;
      if (reaped == 0) watch.Await((quietAt < latest ? quietAt : latest) - now, 0);
      now = MonotonicMilliseconds();
    }
  }
  constexpr int kMostRemembered = 1024;
  pid_t seen[kMostRemembered];
  int seenCount = 0;
  std::int64_t killAt = -1;
  for (;;) {
    int status = 0;
    pid_t reaped = waitpid(-1, &status, WNOHANG);
    if (reaped > 0 || (reaped < 0 && errno == EINTR)) continue;
    if (reaped < 0) return;  // no child at all
    std::int64_t now = MonotonicMilliseconds();
    if (killAt < 0) killAt = now + kTimeLimitGraceSeconds * 1000;
    bool killing = now >= killAt;
    bool listed = ForEachChild([&](pid_t pid) {
      bool known = false;
      for (int i = 0; i < seenCount && !known; ++i) known = seen[i] == pid;
      if (!known) {
        ++end.leftBehind;
        if (seenCount < kMostRemembered) seen[seenCount++] = pid;
      }
      if (killing) {
        kill(pid, SIGKILL);
        end.leftKilled = true;
      } else if (!known) {
        kill(pid, SIGTERM);
        kill(pid, SIGCONT);
      }
    });
    if (!listed) kill(-group, killing ? SIGKILL : SIGTERM);
    std::int64_t wait = killing ? 100 : killAt - now;
    watch.Await(wait < 1000 ? wait : 1000, 0);
  }
}

// Everything the child needs, made before it starts: between its start
// and exec it makes system calls only, and writes nothing of the
// launcher's, whose memory it shares.
struct ChildPlan {
  const char* path = nullptr;
  char** argv = nullptr;
  char** environment = nullptr;
  int reportTo = -1;  // the error pipe, closed by a successful exec
  int input = -1;     // the null device for standard input, or -1: inherited
  int output = -1;    // the pipes for standard output and error, or -1
  int error = -1;
  int terminal = -1;  // made the program's group's while it runs, or -1
  bool ownSession = false;
  const Account* account = nullptr;  // another user's, or none
};

// The child's stack: what it calls needs a few pages at most. Above it in
// the frame that holds it, room left unused: the pages just below the
// frames that wait are kept (ReleaseUnusedStack), and the child's must not
// be among them.
constexpr std::size_t kChildStack = 32 * 1024;
constexpr std::size_t kKeptStack = 16 * 1024;

[[noreturn]] void RunChild(const ChildPlan& plan) {
  // Nothing interrupts the set-up: the signals come back, at their
  // defaults, just before exec.
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  int error = 0;
  if (plan.ownSession ? setsid() < 0 : setpgid(0, 0) != 0) error = errno;
  if (error == 0 && plan.terminal >= 0 && tcsetpgrp(plan.terminal, getpid()) != 0) error = errno;
  if (error == 0 && plan.input >= 0 && dup2(plan.input, STDIN_FILENO) < 0) error = errno;
  if (error == 0 && plan.output >= 0 && dup2(plan.output, STDOUT_FILENO) < 0) error = errno;
  if (error == 0 && plan.error >= 0 && dup2(plan.error, STDERR_FILENO) < 0) error = errno;
  int reportTo = plan.reportTo;
  if (error == 0 && plan.account != nullptr) {
    // Nothing of the launcher's reaches another user's program but its
    // three streams: the error pipe moves to 3, closed on exec, and every
    // descriptor above goes, whatever the launcher inherited.
    if (reportTo != 3) {
      if (dup3(reportTo, 3, O_CLOEXEC) < 0) error = errno;
      reportTo = 3;
    }
    if (error == 0 && close_range(4, ~0U, 0) != 0) {
      for (int fd = 4; fd < 65536; ++fd) close(fd);
    }
  }
  if (error == 0 && plan.account != nullptr) {
    // initgroups' groups, looked up before fork; then group and user, all
    // three of each, for good. That root cannot be had back, and that no
    // set-user-ID program gives rights, is checked and made sure of.
    const Account& account = *plan.account;
    gid_t groups[Account::kMostGroups];
    for (int i = 0; i < account.groupCount; ++i) groups[i] = account.groups[i];
    if (setgroups(static_cast<std::size_t>(account.groupCount), groups) != 0 ||
        setresgid(account.group, account.group, account.group) != 0 ||
        setresuid(account.user, account.user, account.user) != 0) {
      error = errno;
    } else if (setuid(0) == 0) {
      error = EPERM;
    } else if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
      error = errno;
    }
  }
  if (error == 0) {
    // Whatever the launcher inherited (an ignored SIGINT from cron or
    // nohup, a blocked signal), the program gets the system's defaults.
    // glibc keeps its own reserved signals, which programs cannot use.
    for (int number = 1; number < NSIG; ++number) {
      if (number != SIGKILL && number != SIGSTOP) signal(number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(plan.path, plan.argv, plan.environment);
    error = errno;
    sigprocmask(SIG_SETMASK, &all, nullptr);
  }
  while (write(reportTo, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

int ChildMain(void* plan) { RunChild(*static_cast<const ChildPlan*>(plan)); }

// The environment of a program started as another user: the launcher's,
// with HOME, USER and LOGNAME of that user's account.
struct Environment {
  static constexpr int kMostVariables = 1024;
  char* variables[kMostVariables + 4];
  Text<LineText::kCapacity + 8> home;
  Text<LineText::kCapacity + 8> user;
  Text<LineText::kCapacity + 8> logName;

  static bool Named(const char* variable, const char* name) {
    while (*name != '\0' && *variable == *name) ++variable, ++name;
    return *name == '\0';
  }

  bool Make(const Account& account) {
    int count = 0;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (Named(*variable, "HOME=") || Named(*variable, "USER=") || Named(*variable, "LOGNAME=")) {
        continue;
      }
      if (count == kMostVariables) return false;
      variables[count++] = *variable;
    }
    home.Append("HOME=").Append(account.home);
    user.Append("USER=").Append(account.name);
    logName.Append("LOGNAME=").Append(account.name);
    if (home.Cut() || user.Cut() || logName.Cut()) return false;
    // execve takes char* const[] for C's sake; it does not write them.
    variables[count++] = const_cast<char*>(home.CStr());
    variables[count++] = const_cast<char*>(user.CStr());
    variables[count++] = const_cast<char*>(logName.CStr());
    variables[count] = nullptr;
    return true;
  }
};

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
// arguments and environment are the child's once it runs. Another user's
// program, and any when the launcher's output is no terminal, writes into
// the pipes of `watch`; a program of the launcher's own user on its
// terminal keeps the terminal, and gets it as its foreground (`terminal`).
// 0 and the child, or the error.
[[gnu::noinline]] int Start(const char* path, const char* tail, std::size_t tailLength, Tail form,
                            const Account* account, int terminal, Watch& watch, pid_t& child) {
  // execve takes char* const[] for C's sake; it does not write them.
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

  ChildPlan plan;
  plan.path = path;
  plan.argv = argv;
  plan.environment = environ;
  plan.terminal = terminal;
  Environment environment;
  if (account != nullptr) {
    if (!environment.Make(*account)) return dos::kNotEnoughMemory;
    plan.environment = environment.variables;
    plan.account = account;
    plan.ownSession = true;
  }

  // Without a log to keep its lines, the launcher's own program writes to
  // the launcher's streams as they are: a copy would change nothing. Lines
  // that go to no stream and no log go to the null device.
  const bool wanted = watch.report.WantsLines();
  const bool echoed = watch.report.EchoesLines();
  bool piped = wanted && (account != nullptr || !echoed || !OnTerminal());
  piped = piped || (account != nullptr && echoed);
  const bool discarded = !wanted && !echoed;
  Descriptor nullOutput;
  if (discarded) {
    nullOutput.fd = OpenRetrying("/dev/null", O_WRONLY);
    if (nullOutput.fd < 0) return StartFailure(errno);
    plan.output = plan.error = nullOutput.fd;
  }
  if (piped) {
    sigset_t waited = WaitedSignals();
    watch.signals.fd = signalfd(-1, &waited, SFD_CLOEXEC | SFD_NONBLOCK);
    if (watch.signals.fd < 0) return StartFailure(errno);
  }
  Descriptor outputEnd;
  Descriptor errorEnd;
  Descriptor nullDevice;
  int reportPipe[2];
  if (pipe2(reportPipe, O_CLOEXEC) != 0) return StartFailure(errno);
  Descriptor reportRead{reportPipe[0]};
  Descriptor reportWrite{reportPipe[1]};
  if (piped) {
    int ends[2];
    for (int stream = 0; stream < 2; ++stream) {
      // The launcher reads its end only when poll says it holds something.
      if (pipe2(ends, O_CLOEXEC) != 0) return StartFailure(errno);
      watch.copies[stream].from.fd = ends[0];
      watch.copies[stream].to = !echoed ? -1 : stream == 0 ? STDOUT_FILENO : STDERR_FILENO;
      (stream == 0 ? outputEnd : errorEnd).fd = ends[1];
    }
    plan.output = outputEnd.fd;
    plan.error = errorEnd.fd;
  }
  if (account != nullptr) {
    nullDevice.fd = OpenRetrying("/dev/null", O_RDONLY);
    if (nullDevice.fd < 0) return StartFailure(errno);
    plan.input = nullDevice.fd;
  }
  plan.reportTo = reportWrite.fd;

  // The child shares the launcher's memory until its exec, as
  // posix_spawn's does, on a stack of its own in this frame, which is given
  // back before the wait: no page of the launcher is copied for it. The
  // launcher waits (CLONE_VFORK), with every signal held, so that nothing
  // runs in either while they share it.
  alignas(16) char stack[kChildStack + kKeptStack];
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &before);
  child = clone(ChildMain, stack + kChildStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
  int cloneError = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // The child's frames marked their guards in the memory they shared, and
  // never left to unmark them.
  __asan_unpoison_memory_region(stack, sizeof stack);
#endif
  if (child < 0) return StartFailure(cloneError);
  reportWrite.Close();
  // A failed start is told through the pipe; an exec closes it.
  int error = 0;
  ssize_t got;
  do {
    got = read(reportRead.fd, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof error)) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return StartFailure(error);
  }
  return 0;
}

}  // namespace

int RunProgram(const char* path, const char* tail, std::size_t tailLength, Tail form,
               std::int64_t timeLimitSeconds, const Account* account, ProgramReport& report,
               ProgramEnd& end) {
  end = ProgramEnd();
  // Nothing that anyone but root and the user it runs as could have
  // changed is started.
  int refused = CheckOnlyTrustedChange(path, account == nullptr ? geteuid() : account->user);
  if (refused != 0) return refused;

  BecomeReaper();
  Watch watch(report);

  const int terminal = account == nullptr ? ForegroundTerminal() : -1;
  pid_t child = 0;
  int error = Start(path, tail, tailLength, form, account, terminal, watch, child);
  if (error != 0) return error;

  ReleaseUnusedStack();
  WaitFor(child, timeLimitSeconds, watch, end);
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
  // What the program wrote before it ended is in the pipes already: it
  // comes before its end, in the log and on the console.
  watch.TakeWhatIsThere();
  report.Ended(end);
  EndWhatIsLeft(child, watch, end);
  watch.Drain();
  return 0;
}

}  // namespace platform
