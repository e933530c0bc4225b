// Helpers of the end-to-end tests: run a built program in a directory of
// its own with a time limit, capturing what it writes, and a temporary
// directory that cleans up after itself.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramRun {
  int exitCode = -1;  // 128 + signal number when it was killed by a signal
  bool timedOut = false;
  std::string standardOutput;
  std::string standardError;
  long peakMemoryKilobytes = 0;  // the child's peak resident set
};

struct RunOptions {
  std::string workingDirectory;  // empty: the test's own
  bool pseudoTerminal = false;   // standard error on a pseudo-terminal
  int timeoutSeconds = 20;
  mode_t umask = 022;
  // When not negative, the largest file the child may write (RLIMIT_FSIZE),
  // with SIGXFSZ ignored, so that a longer write fails as on a full disk.
  long long fileSizeLimit = -1;
  // Standard output a pipe whose reader has already gone.
  bool closedStandardOutput = false;
  // When not negative, the child runs as this user and group (the test
  // must be root to ask for it).
  int userId = -1;
};

// Starts `program` with `arguments` (program name excluded), standard input
// from /dev/null, and waits for it at most the time limit; a child still
// running then is killed and the run reports timedOut.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);  // without following a last symlink
// Every entry below `directory`, as paths relative to it, sorted.
std::vector<std::string> ListTree(const std::string& directory);
