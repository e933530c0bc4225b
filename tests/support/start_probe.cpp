// A stand-in for HOST.EXE that records what it inherited from the launcher:
// what its standard descriptors are, its blocked and ignored signals and
// the targets of its open descriptors. A shell script cannot: the shell
// resets the signal mask as it starts. It writes to "probe" next to the
// door directory, which is where its own path (argv[0], the launcher's
// program path) lies.
#include <unistd.h>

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
  return 0;
}
