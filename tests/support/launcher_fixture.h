// A temporary door directory with fake CPLAYER.EXE and HOST.EXE, in which
// the built dailyhost is run as the nightly event would run it.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// What one run shows its caller, and what the fake programs recorded.
struct Observed {
  int exitCode = -1;
  std::string console;  // standard error
  std::string report;   // standard output
  std::string starts;   // one line per started program, in order
  bool gameConfigKept = false;
};

// Compares field by field, so that a failure names what differs. The
// console and report of `want` are written with LF line ends, which stand
// for the system's own.
void ExpectSame(const Observed& got, const Observed& want);

// How the launcher is started: what it inherits from its caller.
struct LaunchOptions {
  std::vector<std::string> arguments;  // the launcher's; on Windows as they stand on its line
  std::string directory;               // another name of the door directory; empty: Dir()
  std::vector<int> ignoredSignals;     // POSIX
  std::vector<int> blockedSignals;     // POSIX
  // Standard input, output and error closed, as `dailyhost <&- >&- 2>&-`
  // leaves them; its console is then not seen.
  bool closedStandardStreams = false;
  unsigned errorMode = 0;  // Windows: SetErrorMode flags
};

// What a fake program does once it has recorded its start.
struct FakeBehaviour {
  int exitCode = 0;
  bool killed = false;      // ends abnormally instead (POSIX: SIGKILL)
  std::string startedMark;  // a file next to the door, made once started
  std::string waitFor;      // a file next to the door, awaited (at most 10 s)
  // A file next to the door to which a process the program starts, and
  // leaves running when it ends, adds a line each tenth of a second for
  // half a minute.
  std::string leaves;
};

class Door {
 public:
  // The systems's separator, between the door directory and its names.
  static const char kSeparator;
  // Whether a file's execute permission decides whether it may be started.
  static const bool kExecuteBits;
  // A started launcher.
  using Launch = int;

  // A door directory `dirName` in a new temporary directory; or, with `at`,
  // the existing directory `at` itself (the root of a drive, say), which is
  // emptied at the end.
  explicit Door(const std::string& dirName = "door", const std::string& at = "");
  ~Door();
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  // The door directory as the system names it, and a name inside it.
  const std::string& Dir() const { return dir_; }
  std::string In(const std::string& name) const { return dir_ + kSeparator + name; }
  // A file next to the door directory, where the fake programs leave notes.
  std::string Outside(const std::string& name) const { return root_ + kSeparator + name; }
  // The directory that holds the door directory and those notes.
  const std::string& Root() const { return root_; }

  // A `mode` without any write bit makes the file read-only.
  void Write(const std::string& name, const std::string& bytes, unsigned mode = 0644) const;
  void MakeDir(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Entries() const;

  // A program that records "PATH in CWD: [ARG] [ARG]..." in starts.log
  // next to the door, then does what `behaviour` says. The arguments are
  // its words as the computer player reads its command tail, and as the
  // host reads its argument.
  void FakeProgram(const std::string& name, const FakeBehaviour& behaviour = {}) const;
  void FakePrograms() const;
  // The door's three files for `games` games (KTDDOOR.CFG), with the lines
  // of KTDPGFS.DAT and GAMENAME.CFG.
  void Games(int games, const std::vector<std::string>& gameConfig,
             const std::vector<std::string>& gameNames) const;
  // A copy of the program at `path`, under `name`.
  void Install(const std::string& name, const std::string& path) const;

  // The lines that the fake programs record for the starts the launcher
  // is to make: these are the program paths and command tails the door's
  // games call for.
  std::string ComputerPlayerStart(const std::vector<std::string>& words,
                                  const std::string& name = "CPLAYER.EXE") const;
  std::string HostStart(int gameNumber, const std::string& name = "HOST.EXE",
                        const std::string& gameDir = "") const;

  Launch Start(const LaunchOptions& options = {});
  // POSIX: sends `signal` to the launcher alone.
  void Signal(Launch launcher, int signal) const;
  Observed Finish(Launch launcher, int timeoutSeconds = 30);
  Observed Run(const LaunchOptions& options = {}) { return Finish(Start(options)); }

 private:
  struct Running;  // the system's handle on a started launcher

  std::string root_;
  std::string dir_;
  std::string at_;
  int runs_ = 0;
  std::vector<std::unique_ptr<Running>> running_;
};

// Lines ended by CR LF, as the door program writes them.
std::string Lines(std::initializer_list<std::string> lines);
std::string Lines(const std::vector<std::string>& lines);
// A KTDDOOR.CFG whose game count line holds `line3`.
std::string DoorConfigWithLine3(const std::string& line3);
std::string DoorConfigFor(int games);

// Waits until `path` exists, at most `seconds`.
bool AppearsWithin(const std::string& path, int seconds);

// The weekday, 0 = Sunday, from the clock the launcher reads.
int Today();
// Seven-day masks, Sunday first.
std::string OnlyOn(int day, char due = '1', char other = '0');
std::string AllBut(int day, char notDue = '0');

// Builds a door for today's weekday with `setUp`, which returns what the
// run is to show, runs the launcher in it and compares. Should the date
// turn while it runs, the door is built anew for the new day and run once
// more, so that no night's test depends on the hour.
template <typename SetUp>
void ExpectRunToday(SetUp setUp, const std::string& dirName = "door") {
  for (int attempt = 0;; ++attempt) {
    int today = Today();
    Door door(dirName);
    Observed want = setUp(door, today);
    Observed got = door.Run();
    if (Today() != today && attempt == 0) continue;
    ExpectSame(got, want);
    return;
  }
}

// Runs a launcher that holds the door in the middle of its run, then a
// second one started with the options `second` gives for that door, which
// must report the first and start nothing; then lets the first complete.
using SecondLaunch = LaunchOptions (*)(const Door& door);
void ExpectSecondLauncherStartsNothing(SecondLaunch second = nullptr);
