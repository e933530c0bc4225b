// dailyhost on POSIX: what the started programs inherit, and the lock file
// among links and FIFOs.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/version.h"

#include "tests/support/launcher_fixture.h"
#include "tests/support/process_runner.h"

namespace {

// The lines of the probe's record that begin with `prefix`, without it.
std::vector<std::string> ProbeLines(const Door& door, const std::string& prefix) {
  std::ifstream probe(door.Outside("probe"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(probe, line);) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  }
  return lines;
}

TEST(DailyHost, StartedProgramsGetDefaultSignalsAndNoDoorFiles) {
  Door door;
  door.FakeProgram("CPLAYER.EXE");
  door.Install("HOST.EXE", START_PROBE_PATH);
  door.Games(1, {"/"}, {"1111111"});
  // As cron or nohup may leave it: signals ignored and blocked.
  LaunchOptions inherited{.ignoredSignals = {SIGINT, SIGHUP, SIGQUIT},
                          .blockedSignals = {SIGTERM, SIGUSR1}};
  ExpectSame(door.Run(inherited), {0, "", "", "", false});

  EXPECT_EQ(ProbeLines(door, "SigBlk:"), std::vector<std::string>{"\t0000000000000000"});
  std::vector<std::string> ignoredLine = ProbeLines(door, "SigIgn:\t");
  ASSERT_EQ(ignoredLine.size(), 1u);
  unsigned long long ignored = std::stoull(ignoredLine[0], nullptr, 16);
  // glibc's posix_spawn leaves its own two reserved signals, 32 and 33
  // (below SIGRTMIN), ignored in every child, and no caller can ask
  // otherwise; every signal a program may use must be at its default.
  // qemu-user gives the target's real-time signals the host's numbers from
  // SIGRTMIN (34) up, where this probe, a program of the host, sees them.
  const int reserved = UnderEmulator() ? 34 : 32;
  const unsigned long long kGlibcReserved = (1ull << (reserved - 1)) | (1ull << reserved);
  EXPECT_EQ(ignored & ~kGlibcReserved, 0u) << ignoredLine[0];

  // Neither the lock nor the open lists reach it.
  std::vector<std::string> descriptors = ProbeLines(door, "fd ");
  for (const std::string& target : descriptors) {
    EXPECT_NE(target, door.Dir());
    EXPECT_NE(target, door.In(".dailyhost-lock"));
    EXPECT_NE(target, door.In("KTDPGFS.DAT"));
    EXPECT_NE(target, door.In("GAMENAME.CFG"));
  }
  EXPECT_GE(descriptors.size(), 3u);  // at least standard input, output and error
}

// Started as `dailyhost <&- >&- 2>&-`: the host finds the null device on
// 0, 1 and 2, not a file that the launcher or it opened in their place.
// With a log to keep its lines, 1 and 2 are the pipes through which the
// launcher copies them (to the null device that took its own 1 and 2).
TEST(DailyHost, StartedWithTheStandardStreamsClosedGivesItsProgramsTheNullDevice) {
  for (bool logged : {false, true}) {
    SCOPED_TRACE(logged ? "with a log" : "without a log");
    Door door;
    door.FakeProgram("CPLAYER.EXE");
    door.Install("HOST.EXE", START_PROBE_PATH);
    door.Games(1, {"A"}, {"1111111"});
    std::vector<std::string> arguments;
    if (logged) arguments.push_back("--log=" + door.Outside("night.log"));
    ExpectSame(door.Run({.arguments = arguments, .closedStandardStreams = true}),
               {0, "", "", door.ComputerPlayerStart({"A"}), false});
    std::vector<std::string> streams = ProbeLines(door, "std ");
    if (!logged) {
      EXPECT_EQ(streams, (std::vector<std::string>{"0 /dev/null", "1 /dev/null", "2 /dev/null"}));
      continue;
    }
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[0], "0 /dev/null");
    EXPECT_EQ(streams[1].substr(0, 8), "1 pipe:[") << streams[1];
    EXPECT_EQ(streams[2].substr(0, 8), "2 pipe:[") << streams[2];
    EXPECT_NE(streams[1].substr(2), streams[2].substr(2));
  }
}

// Neither followed nor locked, whatever stands in the lock file's place:
// the run stops before it reads anything, and nothing is made through a
// link.
TEST(DailyHost, ALockFileThatIsALinkOrAFifoStopsTheRun) {
  const struct {
    const char* name;
    void (*make)(const Door&);
  } cases[] = {
      {"a link to a door file",
       [](const Door& d) {
         ASSERT_EQ(symlink("KTDDOOR.CFG", d.In(".dailyhost-lock").c_str()), 0);
       }},
      {"a link to a file yet to be made",
       [](const Door& d) {
         ASSERT_EQ(symlink(d.Outside("made").c_str(), d.In(".dailyhost-lock").c_str()), 0);
       }},
      {"a FIFO",
       [](const Door& d) { ASSERT_EQ(mkfifo(d.In(".dailyhost-lock").c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Door door;
    door.FakePrograms();
    door.Games(1, {"A"}, {"1111111"});
    c.make(door);
    ExpectSame(door.Run(), {1,
                            "Could not lock the door directory.\n  " + door.In(".dailyhost-lock") +
                                ": Not a regular file\n",
                            "", "", true});
    EXPECT_FALSE(FileExists(door.Outside("made")));
    EXPECT_EQ(ReadFile(door.In("KTDDOOR.CFG")), DoorConfigFor(1));
  }
}

// Only the door's own user (and root) may open it: a lock that any user
// could take, any user could hold to keep the nightly run out.
TEST(DailyHost, TheLockFileIsForItsOwnerAlone) {
  Door door;
  door.FakePrograms();
  door.Games(1, {"/"}, {"1111111"});
  ASSERT_EQ(door.Run().exitCode, 0);
  struct stat info;
  ASSERT_EQ(lstat(door.In(".dailyhost-lock").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode, S_IFREG | 0600);
}

constexpr uid_t kNobody = 65534;

// The directory that holds the door directory.
std::string Above(const Door& door) {
  return std::filesystem::path(door.Dir()).parent_path().string();
}

struct RootCase {
  const char* name;
  // Changes the door, whose directories and programs start out as root's
  // and closed to others.
  void (*change)(const Door&);
  std::string console;  // {NAME} stands for the path of NAME in the door
  bool computerPlayerRuns;
  bool hostRuns;
};

void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

class RunAsRoot : public testing::TestWithParam<RootCase> {};

// Root starts nothing that another user could have changed: not a program
// of another user's or that others may write, nor one in a directory that
// others may change.
TEST_P(RunAsRoot, StartsOnlyWhatNoOtherUserCanChange) {
  if (geteuid() != 0) GTEST_SKIP() << "the check is root's";
  const RootCase& c = GetParam();
  Door door;
  door.FakePrograms();
  door.FakeProgram("real-host");
  door.Games(1, {"ONE"}, {"1111111"});
  c.change(door);
  std::string console = c.console;
  for (std::size_t open; (open = console.find('{')) != std::string::npos;) {
    std::size_t close = console.find('}', open);
    console.replace(open, close - open + 1, door.In(console.substr(open + 1, close - open - 1)));
  }
  std::string starts;
  if (c.computerPlayerRuns) starts += door.ComputerPlayerStart({"ONE"});
  if (c.hostRuns) starts += door.HostStart(1);
  // A refused start counts against the night.
  ExpectSame(door.Run(), {console.empty() ? 0 : 75, console, "", starts, false});
}

const std::string kHostRefused = "Dos Error #5\n  {HOST.EXE}: Writable by another user\n";
const std::string kComputerPlayerRefused =
    "Dos Error #5\n  {CPLAYER.EXE}: Writable by another user\n";

void Mode(const std::string& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0); }
void Owner(const std::string& path) { ASSERT_EQ(lchown(path.c_str(), kNobody, kNobody), 0); }
void LinkHost(const Door& d) {
  std::filesystem::remove(d.In("HOST.EXE"));
  ASSERT_EQ(symlink("real-host", d.In("HOST.EXE").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    DailyHost, RunAsRoot,
    testing::Values(
        RootCase{"DoorOfRootAlone", [](const Door&) {}, "", true, true},
        RootCase{"HostWritableByGroup", [](const Door& d) { Mode(d.In("HOST.EXE"), 0775); },
                 kHostRefused, true, false},
        RootCase{"HostWritableByOthers", [](const Door& d) { Mode(d.In("HOST.EXE"), 0757); },
                 kHostRefused, true, false},
        RootCase{"HostOfAnotherUser", [](const Door& d) { Owner(d.In("HOST.EXE")); }, kHostRefused,
                 true, false},
        RootCase{"ComputerPlayerWritableByOthers",
                 [](const Door& d) { Mode(d.In("CPLAYER.EXE"), 0777); }, kComputerPlayerRefused,
                 false, true},
        RootCase{"ComputerPlayerOfAnotherUser", [](const Door& d) { Owner(d.In("CPLAYER.EXE")); },
                 kComputerPlayerRefused, false, true},
        RootCase{"DoorWritableByOthers", [](const Door& d) { Mode(d.Dir(), 0757); },
                 kComputerPlayerRefused + kHostRefused, false, false},
        RootCase{"DoorWritableByGroup", [](const Door& d) { Mode(d.Dir(), 0775); },
                 kComputerPlayerRefused + kHostRefused, false, false},
        // Sticky or not: the program's own directory is closed to others.
        RootCase{"DoorStickyAndWritableByOthers", [](const Door& d) { Mode(d.Dir(), 01777); },
                 kComputerPlayerRefused + kHostRefused, false, false},
        // With no game directory, the programs start as the door's owner,
        // whose door it is to change.
        RootCase{"DoorOfAnotherUser",
                 [](const Door& d) {
                   Owner(d.Dir());
                   Mode(Above(d), 0755);
                   WriteFile(d.Outside("starts.log"), "");
                   Mode(d.Outside("starts.log"), 0666);
                 },
                 "", true, true},
        RootCase{"DoorBelowADirectoryWritableByOthers", [](const Door& d) { Mode(Above(d), 0777); },
                 kComputerPlayerRefused + kHostRefused, false, false},
        // Above the program's own directory a sticky one, as /tmp, is safe:
        // others cannot rename root's entries in it.
        RootCase{"DoorBelowAStickyDirectory", [](const Door& d) { Mode(Above(d), 01777); }, "",
                 true, true},
        RootCase{"HostALinkToAProgramOfRoot", LinkHost, "", true, true},
        RootCase{"HostALinkToAProgramWritableByOthers",
                 [](const Door& d) {
                   LinkHost(d);
                   Mode(d.In("real-host"), 0757);
                 },
                 kHostRefused, true, false},
        RootCase{"HostALinkOfAnotherUser",
                 [](const Door& d) {
                   LinkHost(d);
                   Owner(d.In("HOST.EXE"));
                 },
                 kHostRefused, true, false},
        RootCase{"HostALinkIntoADirectoryWritableByOthers",
                 [](const Door& d) {
                   std::filesystem::remove(d.In("HOST.EXE"));
                   d.MakeDir("open");
                   Mode(d.In("open"), 0777);
                   std::filesystem::rename(d.In("real-host"), d.In("open/real-host"));
                   ASSERT_EQ(symlink("open/real-host", d.In("HOST.EXE").c_str()), 0);
                 },
                 kHostRefused, true, false}),
    [](const testing::TestParamInfo<RootCase>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// Whether `text` has the shape of `pattern`, where 9 stands for any digit
// and every other character for itself.
bool Shaped(const std::string& text, const std::string& pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

// The log with its times and durations as placeholders, after checking
// their form: "T " for "2026-12-22T03:00:04+01:00 " and "after D s".
std::string LogShape(const std::string& log) {
  std::istringstream lines(log);
  std::string shape;
  for (std::string line; std::getline(lines, line);) {
    std::string time = line.substr(0, 26);
    EXPECT_TRUE(Shaped(time, "9999-99-99T99:99:99+99:99 ") ||
                Shaped(time, "9999-99-99T99:99:99-99:99 "))
        << line;
    line = "T " + line.substr(time.size());
    std::size_t after = line.rfind(" after ");
    if (after != std::string::npos && line.size() > after + 9 &&
        line.substr(line.size() - 2) == " s") {
      std::string seconds = line.substr(after + 7, line.size() - after - 9);
      std::size_t point = seconds.find('.');
      EXPECT_TRUE(point != std::string::npos && point + 2 == seconds.size()) << line;
      line = line.substr(0, after) + " after D s";
    }
    shape += line + "\n";
  }
  return shape;
}

// A night of four games: a good one, a host that exits 7, a host killed by
// a signal, and one whose computer player is missing. The exit code says
// so, and two runs add to the log.
TEST(NightLog, SaysWhatEachProgramDidAndTheRunEndsWith75) {
  Door door;
  door.Write("HOST.EXE",
             "#!/bin/sh\n"
             "case \"$1\" in\n"
             "  */GAME2) exit 7 ;;\n"
             "  */GAME3) kill -KILL $$ ;;\n"
             "esac\n",
             0755);
  door.Games(4, {"/", "/", "/", "WORD"}, {"1111111", "1111111", "1111111", "1111111"});
  const std::string log = door.Outside("night.log");
  const std::string earlier = "an earlier line\n";
  WriteFile(log, earlier);
  Observed run = door.Run({.arguments = {"--log=" + log}});
  EXPECT_EQ(run.exitCode, 75);
  EXPECT_EQ(run.console,
            "GAME2: HOST.EXE ended with exit code 7.\n"
            "GAME3: HOST.EXE was ended by signal 9.\n"
            "Dos Error #2\n  " +
                door.In("CPLAYER.EXE") + ": File not found\n");
  std::string first = ReadFile(log);
  ASSERT_EQ(first.substr(0, earlier.size()), earlier);
  first = first.substr(earlier.size());
  // The day the run took, from its own first line.
  std::size_t on = first.find(" on ");
  ASSERT_NE(on, std::string::npos);
  const std::string today = first.substr(on + 4, first.find('\n') - on - 4);
  ASSERT_EQ(today.substr(today.size() - 3), "day") << today;
  const std::string start = "T start: dailyhost " + std::string(kProjectVersion) + " in " +
                            door.Dir() + " on " + today + "\nT games to run: 4\n";
  std::string night = start;
  const char* const how[] = {"ended with exit code 0", "ended with exit code 7",
                             "was ended by signal 9", "ended with exit code 0"};
  for (int game = 1; game <= 4; ++game) {
    std::string g = "GAME" + std::to_string(game);
    night += "T " + g + ": due on " + today + "\n";
    if (game == 4) {
      night += "T GAME4: starting \"" + door.In("CPLAYER.EXE") + "\" \"WORD\"\n";
      night += "T GAME4: CPLAYER.EXE could not be started: Dos Error #2, File not found\n";
    }
    night += "T " + g + ": starting \"" + door.In("HOST.EXE") + "\" \"" + door.In(g) + "\"\n";
    night += "T " + g + ": HOST.EXE " + how[game - 1] + " after D s\n";
    // No Error.Log in these games: no turn to check.
    night += "T " + g + ": turn unknown\n";
  }
  night += "T end: exit code 75; 4 games due, 2 hosted, 2 failed; 3 programs failed\n";
  EXPECT_EQ(LogShape(first), night);

  // The next run finds no list: its lines come after the first run's.
  Observed again = door.Run({.arguments = {"--log", log}});
  EXPECT_EQ(again.exitCode, 1);
  std::string both = ReadFile(log);
  ASSERT_EQ(both.substr(0, earlier.size() + first.size()), earlier + first);
  EXPECT_EQ(LogShape(both.substr(earlier.size() + first.size())),
            start +
                "T end: exit code 1 (Could not find the KTD Game Config File to get "
                "Information. " +
                door.In("KTDPGFS.DAT") +
                ": File not found); 0 games due, 0 hosted, 0 failed; 0 programs failed\n");
}

// The start of a night's log, and the day it ran on, from its first line.
std::string LogStart(const Door& door, const std::string& log, int games, std::string& today) {
  std::size_t on = log.find(" on ");
  EXPECT_NE(on, std::string::npos);
  today = on == std::string::npos ? "" : log.substr(on + 4, log.find('\n') - on - 4);
  return "T start: dailyhost " + std::string(kProjectVersion) + " in " + door.Dir() + " on " +
         today + "\nT games to run: " + std::to_string(games) + "\n";
}

// A good night with --quiet prints nothing, and its log is whole: a game
// hosted, one not due, one hosted today already; what the host writes is
// in the log alone.
TEST(NightLog, AQuietGoodNightSaysNothingAndLogsEverything) {
  Door door;
  door.FakePrograms();
  door.Games(1, {"/"}, {"1111111"});
  ASSERT_EQ(door.Run().exitCode, 0);
  door.Write("HOST.EXE", "#!/bin/sh\necho the host says hello\necho and warns >&2\n", 0755);
  door.Games(3, {"/", "WORD", "/"}, {"1111111", "1111111", "0000000"});
  const std::string log = door.Outside("night.log");
  Observed run = door.Run({.arguments = {"--quiet", "--log=" + log}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.report, "");
  std::string today;
  const std::string written = ReadFile(log);
  EXPECT_EQ(LogShape(written), LogStart(door, written, 3, today) +
                                   "T GAME1: due, hosted today already\n"
                                   "T GAME2: due on " +
                                   today +
                                   "\n"
                                   "T GAME2: starting \"" +
                                   door.In("CPLAYER.EXE") +
                                   "\" \"WORD\"\n"
                                   "T GAME2: CPLAYER.EXE ended with exit code 0 after D s\n"
                                   "T GAME2: starting \"" +
                                   door.In("HOST.EXE") + "\" \"" + door.In("GAME2") +
                                   "\"\n"
                                   "T GAME2: HOST.EXE: the host says hello\n"
                                   "T GAME2: HOST.EXE: and warns\n"
                                   "T GAME2: HOST.EXE ended with exit code 0 after D s\n"
                                   "T GAME2: turn unknown\n"
                                   "T GAME3: not due on " +
                                   today +
                                   "\n"
                                   "T end: exit code 0; 1 game due, 1 hosted, 0 failed; 0 "
                                   "programs failed\n");
  // What goes wrong is still said; what the host writes, with no log,
  // nowhere.
  door.Write("HOST.EXE", "#!/bin/sh\necho the host says hello\nexit 7\n", 0755);
  door.Games(4, {"/", "/", "/", "/"}, {"1111111", "1111111", "0000000", "1111111"});
  Observed failed = door.Run({.arguments = {"--quiet"}});
  EXPECT_EQ(failed.exitCode, 75);
  EXPECT_EQ(failed.console, "GAME4: HOST.EXE ended with exit code 7.\n");
}

// A night stopped while a computer player runs, after a game whose host
// failed: games and programs are counted apart.
TEST(NightLog, TheSummaryOfANightWithAFailedAndAStoppedGame) {
  Door door;
  door.Write("HOST.EXE", "#!/bin/sh\nexit 7\n", 0755);
  door.Write("CPLAYER.EXE",
             "#!/bin/sh\n"
             "trap 'exit 0' TERM\n"
             "touch '" +
                 door.Outside("ready") +
                 "'\n"
                 "while :; do sleep 0.05; done 2>/dev/null\n",
             0755);
  door.Games(3, {"/", "WAIT", "/"}, {"1111111", "1111111", "1111111"});
  const std::string log = door.Outside("night.log");
  Door::Launch night = door.Start({.arguments = {"--log=" + log}});
  ASSERT_TRUE(AppearsWithin(door.Outside("ready"), 10));
  door.Signal(night, SIGTERM);
  Observed run = door.Finish(night);
  EXPECT_EQ(run.exitCode, 128 + SIGTERM);
  EXPECT_EQ(run.console,
            "GAME1: HOST.EXE ended with exit code 7.\n"
            "The run was stopped: the games not hosted wait for the next run.\n");
  std::string today;
  const std::string written = ReadFile(log);
  EXPECT_EQ(LogShape(written),
            LogStart(door, written, 3, today) + "T GAME1: due on " + today +
                "\n"
                "T GAME1: starting \"" +
                door.In("HOST.EXE") + "\" \"" + door.In("GAME1") +
                "\"\n"
                "T GAME1: HOST.EXE ended with exit code 7 after D s\n"
                "T GAME1: turn unknown\n"
                "T GAME2: due on " +
                today +
                "\n"
                "T GAME2: starting \"" +
                door.In("CPLAYER.EXE") +
                "\" \"WAIT\"\n"
                "T GAME2: CPLAYER.EXE ended with exit code 0 after D s\n"
                "T stopped by signal 15: no further program was started; the list stays\n"
                "T end: exit code 143; 2 games due, 0 hosted, 2 failed; 1 program failed; "
                "stopped\n");
}

// A stop request to the launcher alone while a host runs: the host's whole
// group gets it (the host and a child of its own), the launcher waits for
// them and keeps the door locked until then, ends by the signal, and the
// next run completes the night without hosting the first game again.
TEST(StopRequest, ReachesTheHostsGroupAndTheNextRunCompletesTheNight) {
  for (int signal : {SIGTERM, SIGINT}) {
    Door door;
    door.Write("HOST.EXE",
               "#!/bin/sh\n"
               "echo \"host $1\" >> '" +
                   door.Outside("hosts") +
                   "'\n"
                   "case \"$1\" in */GAME1)\n"
                   "  perl -e '$SIG{TERM} = $SIG{INT} = sub { open(my $f, \">>\", \"" +
                   door.Outside("notes") +
                   "\"); print $f \"child got $_[0]\\n\"; exit 0 };"
                   " open(my $r, \">\", \"" +
                   door.Outside("child-ready") +
                   "\"); close($r);"
                   " sleep 1 while 1' &\n"
                   "  trap 'echo \"host got signal\" >> \"" +
                   door.Outside("notes") + "\"; wait; while [ ! -e \"" + door.Outside("release") +
                   "\" ]; do sleep 0.05; done; exit 0' TERM INT\n"
                   "  touch '" +
                   door.Outside("host-ready") +
                   "'\n"
                   "  while :; do sleep 0.05; done 2>/dev/null ;;\n"
                   "esac\n",
               0755);
    door.Games(2, {"/", "/"}, {"1111111", "1111111"});
    std::string label = "signal " + std::to_string(signal);
    const std::string log = door.Outside("night.log");
    Door::Launch night = door.Start({.arguments = {"--log=" + log}});
    ASSERT_TRUE(AppearsWithin(door.Outside("host-ready"), 10)) << label;
    ASSERT_TRUE(AppearsWithin(door.Outside("child-ready"), 10)) << label;
    door.Signal(night, signal);
    // The first launcher still holds the door while its host ends.
    Observed second = door.Run();
    EXPECT_EQ(second.exitCode, 1) << label;
    EXPECT_EQ(second.console, "Another dailyhost run is in progress.\n") << label;
    // Told to stop, the host ends only once the test lets it.
    WriteFile(door.Outside("release"), "\n");
    Observed first = door.Finish(night);
    EXPECT_EQ(first.exitCode, 128 + signal) << label;
    EXPECT_EQ(first.console, "The run was stopped: the games not hosted wait for the next run.\n")
        << label;
    std::string notes = ReadFile(door.Outside("notes"));
    std::string child = signal == SIGTERM ? "child got TERM\n" : "child got INT\n";
    EXPECT_TRUE(notes == "host got signal\n" + child || notes == child + "host got signal\n")
        << label << ": " << notes;
    EXPECT_EQ(ReadFile(door.Outside("hosts")), "host " + door.In("GAME1") + "\n") << label;
    // The log's last two lines, without their times.
    std::string lines = ReadFile(log);
    std::size_t stop = lines.find(" stopped by ");
    ASSERT_NE(stop, std::string::npos) << lines;
    std::string end = lines.substr(lines.find('\n', stop) + 1);
    EXPECT_EQ(lines.substr(stop + 1, lines.find('\n', stop) + 1 - stop - 1),
              "stopped by signal " + std::to_string(signal) +
                  ": no further program was started; the list stays\n");
    EXPECT_EQ(end.substr(end.find(' ') + 1),
              "end: exit code " + std::to_string(128 + signal) +
                  "; 1 game due, 1 hosted, 0 failed; 0 programs failed; stopped\n");

    Observed third = door.Run();
    EXPECT_EQ(third.exitCode, 0) << label << third.console;
    EXPECT_EQ(third.console, "GAME1 was hosted today already.\n") << label;
    EXPECT_EQ(ReadFile(door.Outside("hosts")),
              "host " + door.In("GAME1") + "\nhost " + door.In("GAME2") + "\n")
        << label;
    EXPECT_FALSE(door.Exists("KTDPGFS.DAT") || door.Exists(".dailyhost-pending")) << label;
  }
}

// A program past its time limit is asked to end (its group gets SIGTERM);
// the run goes on to the next game and the night's exit code is 75.
TEST(TimeLimit, EndsAProgramThatRunsLongerAndGoesOn) {
  Door door;
  door.Write("HOST.EXE",
             "#!/bin/sh\n"
             "echo \"host $1\" >> '" +
                 door.Outside("hosts") +
                 "'\n"
                 "case \"$1\" in */GAME1) exec sleep 60 ;; esac\n",
             0755);
  door.Games(2, {"/", "/"}, {"1111111", "1111111"});
  Observed run = door.Run({.arguments = {"--time-limit=1s"}});
  EXPECT_EQ(run.exitCode, 75);
  EXPECT_EQ(run.console, "GAME1: HOST.EXE ran past its time limit of 1.0 s and was ended.\n");
  EXPECT_EQ(ReadFile(door.Outside("hosts")),
            "host " + door.In("GAME1") + "\nhost " + door.In("GAME2") + "\n");
}

// A process that notes its PID in pid.N next to the door and then adds a
// line to escaped.N each tenth of a second, for ever: started by a host,
// it would go on writing after the night, and the next night's launcher
// would run beside it.
std::string Escaping(const Door& door, int number, bool ignoresTerm) {
  std::string n = std::to_string(number);
  return std::string("perl -e '") + (ignoresTerm ? "$SIG{TERM} = \"IGNORE\"; " : "") +
         "open(my $p, \">\", \"" + door.Outside("pid." + n) + ".new\"); print $p $$; close $p; " +
         "rename(\"" + door.Outside("pid." + n) + ".new\", \"" + door.Outside("pid." + n) +
         "\"); " + "while (1) { open(my $f, \">>\", \"" + door.Outside("escaped." + n) +
         "\"); print $f \"x\\n\"; close $f; select(undef, undef, undef, 0.1) }'";
}

// Waits in the host until process `number` has noted its PID.
std::string Noted(const Door& door, int number) {
  return "while [ ! -e '" + door.Outside("pid." + std::to_string(number)) +
         "' ]; do sleep 0.02; done\n";
}

// The launcher reaps what its programs leave only as the reaper of their
// orphans, which qemu-user does not let a program it runs become.
#define SKIP_WITHOUT_SUBREAPER()                                                     \
  if (UnderEmulator())                                                               \
  GTEST_SKIP() << "qemu-user refuses PR_SET_CHILD_SUBREAPER (EINVAL, qemu 7.2): no " \
                  "orphan of a program reaches the launcher"

// Should the launcher fail the test, kills what it left, numbered `from`
// to `to`, so that nothing outlives the test itself.
struct KillsWhatIsLeft {
  const Door& door;
  int from;
  int to;
  ~KillsWhatIsLeft() {
    for (int n = from; n <= to; ++n) {
      std::string pid = ReadFileIfAny(door.Outside("pid." + std::to_string(n)));
      if (!pid.empty()) kill(std::stoi(pid), SIGKILL);
    }
  }
};

// Whether every process numbered `from` to `to` is gone, and has stopped
// writing.
void ExpectAllGone(const Door& door, int from, int to) {
  std::vector<std::uintmax_t> sizes;
  for (int n = from; n <= to; ++n) {
    sizes.push_back(std::filesystem::file_size(door.Outside("escaped." + std::to_string(n))));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int running = 0;
  for (int n = from; n <= to; ++n) {
    pid_t pid = std::stoi(ReadFile(door.Outside("pid." + std::to_string(n))));
    bool alive = kill(pid, 0) == 0 || errno != ESRCH;
    bool writing =
        std::filesystem::file_size(door.Outside("escaped." + std::to_string(n))) != sizes[n - from];
    if (alive || writing) ++running;
  }
  EXPECT_EQ(running, 0) << "of " << to - from + 1 << " left behind";
}

// Whether the log at `path`, its times and durations as placeholders
// (LogShape), holds `lines` one after the other.
void ExpectLogHolds(const std::string& path, const std::string& lines) {
  std::string log = LogShape(ReadFile(path));
  EXPECT_NE(log.find(lines), std::string::npos) << log;
}

// What a host starts does not outlive its step, whether it ignores
// SIGTERM, leaves the host's session (setsid) or its parent (a double
// fork): game 1's host leaves three that ignore SIGTERM and passes its
// time limit, game 2's leaves two that do not and ends. While game 1's are
// still there, the launcher holds the door: a second one starts nothing.
TEST(LeftBehind, NothingAHostStartedOutlivesItsStep) {
  SKIP_WITHOUT_SUBREAPER();
  Door door;
  door.Write("HOST.EXE",
             "#!/bin/sh\n"
             "case \"$1\" in\n"
             "*/GAME1)\n  " +
                 Escaping(door, 1, true) + " &\n  setsid " + Escaping(door, 2, true) + " &\n  ( " +
                 Escaping(door, 3, true) + " & )\n" + Noted(door, 1) + Noted(door, 2) +
                 Noted(door, 3) +
                 "  exec sleep 300 ;;\n"
                 "*/GAME2)\n  setsid " +
                 Escaping(door, 4, false) + " &\n  ( " + Escaping(door, 5, false) + " & )\n" +
                 Noted(door, 4) + Noted(door, 5) + ";;\nesac\n",
             0755);
  door.Games(2, {"/", "/"}, {"1111111", "1111111"});
  const std::string log = door.Outside("night.log");
  KillsWhatIsLeft guard{door, 1, 5};
  Door::Launch night = door.Start({.arguments = {"--time-limit=2s", "--log=" + log}});
  // Game 1's host has been ended; what it left runs on, and the grace runs.
  bool ended = false;
  for (int i = 0; i < 1000 && !ended; ++i) {
    ended = ReadFileIfAny(log).find("GAME1: HOST.EXE ran past") != std::string::npos;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(ended) << ReadFileIfAny(log);
  Observed second = door.Run();
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.console, "Another dailyhost run is in progress.\n");

  Observed first = door.Finish(night);
  EXPECT_EQ(first.exitCode, 75);
  EXPECT_EQ(first.console,
            "GAME1: HOST.EXE ran past its time limit of 2.0 s and was ended.\n"
            "GAME1: HOST.EXE left 3 processes; they were killed.\n");
  ExpectAllGone(door, 1, 5);
  ExpectLogHolds(log,
                 "T GAME1: HOST.EXE ran past its time limit of 2.0 s and was ended after D s\n"
                 "T GAME1: HOST.EXE left 3 processes, killed\n");
  ExpectLogHolds(log,
                 "T GAME2: HOST.EXE ended with exit code 0 after D s\n"
                 "T GAME2: HOST.EXE left 2 processes, ended by SIGTERM\n");
}

// Ctrl-C at the terminal, or a stop request: the host's group gets it, but
// a shell's background child ignores SIGINT and would run on; it is ended
// with the host's step, and the run ends by the signal, the list kept.
TEST(LeftBehind, AStoppedRunEndsWhatItsHostLeft) {
  SKIP_WITHOUT_SUBREAPER();
  Door door;
  door.Write("HOST.EXE",
             "#!/bin/sh\n" + Escaping(door, 1, false) + " &\n" + Noted(door, 1) + "touch '" +
                 door.Outside("host-ready") + "'\nexec sleep 300\n",
             0755);
  door.Games(1, {"/"}, {"1111111"});
  const std::string log = door.Outside("night.log");
  KillsWhatIsLeft guard{door, 1, 1};
  Door::Launch night = door.Start({.arguments = {"--log=" + log}});
  ASSERT_TRUE(AppearsWithin(door.Outside("host-ready"), 10));
  door.Signal(night, SIGINT);
  Observed run = door.Finish(night);
  EXPECT_EQ(run.exitCode, 128 + SIGINT);
  EXPECT_EQ(run.console,
            "GAME1: HOST.EXE was ended by signal 2.\n"
            "The run was stopped: the games not hosted wait for the next run.\n");
  ExpectAllGone(door, 1, 1);
  ExpectLogHolds(log,
                 "T GAME1: HOST.EXE was ended by signal 2 after D s\n"
                 "T GAME1: HOST.EXE left 1 process, ended by SIGTERM\n");
  EXPECT_TRUE(door.Exists(".dailyhost-pending"));
}

}  // namespace
