// A stand-in for HOST.EXE that records what it inherited from the launcher:
// what its standard descriptors are, its blocked and ignored signals, the
// targets of its open descriptors, its session and process group, and
// whether it can push input into a terminal (TIOCSTI on each standard
// descriptor and on /dev/tty; on success the letters "tiocsti" go into the
// terminal's input). A shell script cannot: the shell resets the signal
// mask as it starts. It writes to "probe" next to the door directory,
// which is where its own path (argv[0], the launcher's program path) lies.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

int main(int, char** argv) {
  // Before anything is opened, which would take a closed number.
  std::string standard[3];
  for (int fd = 0; fd < 3; ++fd) {
    char target[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(link.c_str(), target, sizeof target);
    standard[fd] = length < 0 ? "closed" : std::string(target, static_cast<std::size_t>(length));
  }
  fs::path door = fs::path(argv[0]).parent_path();
  std::ofstream out(door.parent_path() / "probe");
  for (int fd = 0; fd < 3; ++fd) out << "std " << fd << " " << standard[fd] << "\n";
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0) out << line << "\n";
  }
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    out << "fd " << fs::read_symlink(fd.path(), ignored).string() << "\n";
  }
  out << "session " << getsid(0) << " group " << getpgrp() << " process " << getpid() << "\n";
  // What a program of another user could do to the launcher's terminal.
  int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
  out << "open /dev/tty " << (tty >= 0 ? "ok" : strerrorname_np(errno)) << "\n";
  const int tried[] = {0, 1, 2, tty};
  const char* const names[] = {"0", "1", "2", "/dev/tty"};
  for (int i = 0; i < 4; ++i) {
    if (tried[i] < 0) continue;
    bool pushed = true;
    for (const char* c = "tiocsti"; *c != '\0' && pushed; ++c) {
      pushed = ioctl(tried[i], TIOCSTI, c) == 0;
    }
    out << "tiocsti " << names[i] << " " << (pushed ? "ok" : strerrorname_np(errno)) << "\n";
  }
  return 0;
}
