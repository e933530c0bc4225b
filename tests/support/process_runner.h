// Helpers of the end-to-end tests: run a built program in a directory of
// its own with a time limit, capturing what it writes, and a temporary
// directory that cleans up after itself. Paths are UTF-8 strings on every
// system.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProgramRun {
  int exitCode = -1;  // POSIX: 128 + signal number when it was killed by a signal
  bool timedOut = false;
  std::string standardOutput;
  std::string standardError;
  long peakMemoryKilobytes = 0;  // POSIX: the child's peak resident set
};

struct RunOptions {
  std::string workingDirectory;  // empty: the test's own
  int timeoutSeconds = 20;
  // POSIX only; asking for them elsewhere fails the run.
  bool pseudoTerminal = false;  // standard error on a pseudo-terminal
  int umask = 022;
  // When not negative, the largest file the child may write (RLIMIT_FSIZE),
  // with SIGXFSZ ignored, so that a longer write fails as on a full disk.
  long long fileSizeLimit = -1;
  // Standard output a pipe whose reader has already gone.
  bool closedStandardOutput = false;
  // Standard input, output and error closed; nothing is then captured.
  bool closedStandardStreams = false;
  // When not negative, the child runs as this user and group (the test
  // must be root to ask for it).
  int userId = -1;
  // When not negative, this system call (a SYS_ number) fails with EPERM in
  // the child, through a seccomp filter, as on a file system that refuses it.
  long failingCall = -1;
  // When not negative, how many descriptors the child may have open
  // (RLIMIT_NOFILE, as `ulimit -n`); it starts with its three streams.
  int openFileLimit = -1;
};

// Starts `program` with `arguments` (program name excluded), standard input
// from the null device, and waits for it at most the time limit; a child
// still running then is killed and the run reports timedOut. On Windows
// each argument reaches our programs as one, quoted by the DOS rule that
// they read (in plain quotes when it holds a blank or a tab); an argument
// holding a double quote cannot be passed so and fails the run.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// Whether RunOptions::pseudoTerminal can be asked for here.
bool PseudoTerminalsAvailable();

// The words that start `program`: in a cross build (POSIX), a program built
// for the target goes through the build's emulator, as ctest's tests do,
// since no binfmt_misc handler starts it; the system's own programs and
// scripts start as they are.
std::vector<std::string> StartWords(const std::string& program);
// The same words for a shell command line, each in single quotes.
std::string ShellWords(const std::string& program);
// Whether the built programs run under such an emulator (qemu-user). Wine
// is not one: under it programs start each other as on Windows.
bool UnderEmulator();

// `text` with each LF as the system's console lines end: LF on POSIX, CR LF
// on Windows.
std::string ConsoleLines(const std::string& text);

// A UTF-8 path as the library's path type.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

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

// A copy of the program at `path` in `dir`, which both every user may
// enter and run: the build may lie below a directory that only its owner
// may enter. Returns the copy's path.
std::string CopyRunnableByAll(const std::string& path, const TemporaryDirectory& dir);

// Deletes a tree, read-only files in it too.
void RemoveTree(const std::string& path);

void WriteFile(const std::string& path, const std::string& bytes);
// Reads the whole file as a program that shows it while it may be replaced
// (on Windows, sharing its delete); false when it cannot be opened.
bool ReadWhileReplaceable(const std::string& path, std::string& content);
std::string ReadFile(const std::string& path);
// The file's bytes, or nothing when there is no such file.
std::string ReadFileIfAny(const std::string& path);
bool FileExists(const std::string& path);  // without following a last symlink
// Every entry below `directory`, as paths relative to it with "/" between
// their parts, sorted.
std::vector<std::string> ListTree(const std::string& directory);
// Takes the write permission away (POSIX: every write bit; Windows: the
// read-only attribute) or gives it back.
void SetReadOnly(const std::string& path, bool readOnly);
bool IsReadOnly(const std::string& path);
