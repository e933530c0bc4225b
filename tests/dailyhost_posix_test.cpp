// dailyhost on POSIX: what the started programs inherit, and the lock file
// among links and FIFOs.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
TEST(DailyHost, StartedWithTheStandardStreamsClosedGivesItsProgramsTheNullDevice) {
  Door door;
  door.FakeProgram("CPLAYER.EXE");
  door.Install("HOST.EXE", START_PROBE_PATH);
  door.Games(1, {"A"}, {"1111111"});
  ExpectSame(door.Run({.closedStandardStreams = true}),
             {0, "", "", door.ComputerPlayerStart({"A"}), false});
  EXPECT_EQ(ProbeLines(door, "std "),
            (std::vector<std::string>{"0 /dev/null", "1 /dev/null", "2 /dev/null"}));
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
        RootCase{"DoorOfAnotherUser", [](const Door& d) { Owner(d.Dir()); },
                 kComputerPlayerRefused + kHostRefused, false, false},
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
// hosted, one not due, one hosted today already.
TEST(NightLog, AQuietGoodNightSaysNothingAndLogsEverything) {
  Door door;
  door.FakePrograms();
  door.Games(1, {"/"}, {"1111111"});
  ASSERT_EQ(door.Run().exitCode, 0);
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
                                   "T GAME2: HOST.EXE ended with exit code 0 after D s\n"
                                   "T GAME2: turn unknown\n"
                                   "T GAME3: not due on " +
                                   today +
                                   "\n"
                                   "T end: exit code 0; 1 game due, 1 hosted, 0 failed; 0 "
                                   "programs failed\n");
  // What goes wrong is still said.
  door.Write("HOST.EXE", "#!/bin/sh\nexit 7\n", 0755);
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

}  // namespace
