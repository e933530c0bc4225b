// A temporary door directory with fake CPLAYER.EXE and HOST.EXE, in which
// the built dailyhost is run as the nightly event would run it.
#pragma once

#include <sys/types.h>

#include <initializer_list>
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

// Compares field by field, so that a failure names what differs.
void ExpectSame(const Observed& got, const Observed& want);

// How the launcher is started: what it inherits from its caller.
struct LaunchOptions {
  std::vector<int> ignoredSignals;
  std::vector<int> blockedSignals;
};

class Door {
 public:
  explicit Door(const std::string& dirName = "door");
  ~Door();
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  // The door directory as the system names it, and a name inside it.
  const std::string& Dir() const { return dir_; }
  std::string In(const std::string& name) const { return dir_ + "/" + name; }
  // A file next to the door directory, where the fake programs leave notes.
  std::string Outside(const std::string& name) const { return root_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes, unsigned mode = 0644) const;
  void MakeDir(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Entries() const;

  // A program that records "PATH in CWD: [ARG] [ARG]..." and then runs
  // `more`, a few lines of sh.
  void FakeProgram(const std::string& name, const std::string& more = "") const;
  void FakePrograms() const;
  // A copy of the program at `path`, under `name`.
  void Install(const std::string& name, const std::string& path) const;

  // The lines that the fake programs record for the starts the launcher
  // is to make: these are the program paths and command tails the door's
  // games call for.
  std::string ComputerPlayerStart(const std::vector<std::string>& words,
                                  const std::string& name = "CPLAYER.EXE") const;
  std::string HostStart(int gameNumber, const std::string& name = "HOST.EXE",
                        const std::string& gameDir = "") const;

  pid_t Start(const LaunchOptions& options = {});
  Observed Finish(pid_t launcher, int timeoutSeconds = 30);
  Observed Run(const LaunchOptions& options = {}) { return Finish(Start(options)); }

 private:
  std::string root_;
  std::string dir_;
  struct Running {
    pid_t pid;
    int run;  // numbers the run's output files
  };
  int runs_ = 0;
  std::vector<Running> running_;
};

// Lines ended by CR LF, as the door program writes them.
std::string Lines(std::initializer_list<std::string> lines);
std::string Lines(const std::vector<std::string>& lines);
// A KTDDOOR.CFG whose game count line holds `line3`.
std::string DoorConfigWithLine3(const std::string& line3);
std::string DoorConfigFor(int games);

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
