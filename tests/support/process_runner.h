// Runs a built program for an end-to-end test and captures what it says.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int exitCode = -1;  // -1 when it did not end by itself in time
  std::string standardOutput;
  std::string standardError;
  long peakMemoryKilobytes = 0;  // the child's peak resident set
};

struct RunOptions {
  std::string workingDirectory;  // empty: the test's own
  bool pseudoTerminal = false;   // standard error on a pseudo-terminal
  int timeoutSeconds = 20;
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// A fresh directory below the system's temporary directory, removed with
// its content when the object goes.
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
bool FileExists(const std::string& path);
