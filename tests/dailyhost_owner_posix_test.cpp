// dailyhost run by root, as cron and systemd start it by default, in a door
// whose game directories belong to other users: each game's programs run
// as that game's owner, with nothing of root's (its rights, its groups,
// its descriptors, its terminal), and only programs that no third user
// could have changed start at all. Every attack is made for real, with
// accounts the test makes, and each is shown to work where the launcher
// does not stand in its way.
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/launcher_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/test_user_posix.h"

namespace {

namespace fs = std::filesystem;

void Mode(const std::string& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0); }
void Owner(const std::string& path, uid_t user, gid_t group) {
  ASSERT_EQ(lchown(path.c_str(), user, group), 0);
}

// The lines of a dailyhost log, without their times.
std::string LogText(const std::string& path) {
  std::istringstream lines(ReadFileIfAny(path));
  std::string text;
  for (std::string line; std::getline(lines, line);) text += line.substr(line.find(' ') + 1) + "\n";
  return text;
}

// A door of root's whose notes the test's users may write: the directory
// above it open to all, and starts.log and probe made writable.
class OwnersDoor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "starting programs as another user takes root";
    Mode(door.Root(), 0755);
    Mode(door.Dir(), 0755);
    for (const char* note : {"starts.log", "probe"}) {
      WriteFile(door.Outside(note), "");
      Mode(door.Outside(note), 0666);
    }
    vic = std::make_unique<TestUser>();
  }

  // A program that adds "NAME as USER" to starts.log, and then runs `then`.
  void WhoProgram(const std::string& name, const std::string& then = "") const {
    door.Write(name,
               "#!/bin/sh\n"
               "echo \"$(basename \"$0\") as $(id -un)\" >>'" +
                   door.Outside("starts.log") + "'\n" + then,
               0755);
  }

  // Game 1, due every day, its directory GAME1 made and given to `owner`.
  void GameOf(uid_t owner, gid_t group) const {
    door.MakeDir("GAME1");
    Owner(door.In("GAME1"), owner, group);
    door.Games(1, {"GAME1"}, {"1111111"});
  }

  Door door;
  std::unique_ptr<TestUser> vic;
};

// The host is another user's program with all that it inherits: its user
// and groups as the account has them, no way back to root and no set-user-
// ID program that works (a copy of id that is root's and set-user-ID
// says so), HOME, USER and LOGNAME from the account and the rest of the
// environment as it was, a session of its own, the null device for input,
// no other descriptor of the launcher's (one it inherited itself
// included), and its output copied to the launcher's and into the log.
TEST_F(OwnersDoor, TheHostRunsAsTheGamesOwnerWithNothingOfRoots) {
  GameOf(vic->uid, vic->gid);
  const std::string suid = door.Outside("suid-id");
  fs::copy_file("/usr/bin/id", suid);
  Mode(suid, 04755);
  door.Install("PROBE", START_PROBE_PATH);
  Mode(door.In("PROBE"), 0755);
  door.Write("CPLAYER.EXE", "#!/bin/sh\necho computer player says hello\n", 0755);
  door.Write("HOST.EXE",
             "#!/bin/sh\n"
             "{\n"
             "  id\n"
             "  grep '^NoNewPrivs:' /proc/self/status\n"
             "  echo \"HOME=$HOME USER=$USER LOGNAME=$LOGNAME KEPT=$KEPT\"\n"
             "  '" +
                 suid +
                 "' -u\n"
                 "} >\"$1/who\" 2>&1\n"
                 "echo the host says hello\n"
                 "echo and warns >&2\n"
                 "exec \"$(dirname \"$0\")/PROBE\"\n",
             0755);
  const std::string log = door.Outside("night.log");
  // The launcher inherits descriptor 7 from whoever started it.
  ProgramRun run = RunProgram("/bin/sh",
                              {"-c", "exec 7</etc/hostname && KEPT=yes exec " +
                                         ShellWords(DAILYHOST_PATH) + " --log=" + log},
                              {.workingDirectory = door.Dir()});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "computer player says hello\nthe host says hello\n");
  EXPECT_EQ(run.standardError, "and warns\n");

  const std::string uid = std::to_string(vic->uid);
  const std::string gid = std::to_string(vic->gid);
  EXPECT_EQ(ReadFile(door.In("GAME1/who")),
            "uid=" + uid + "(" + vic->name + ") gid=" + gid + "(" + vic->name + ") groups=" + gid +
                "(" + vic->name + ")," + std::to_string(vic->otherGid) + "(" + vic->otherGroup +
                ")\nNoNewPrivs:\t1\nHOME=" + vic->home + " USER=" + vic->name +
                " LOGNAME=" + vic->name + " KEPT=yes\n" + uid + "\n");
  // The same copy of id, started as the user without the launcher: the
  // set-user-ID bit would have given it root.
  ProgramRun without = RunProgram("/usr/sbin/runuser", {"-u", vic->name, "--", suid, "-u"});
  EXPECT_EQ(without.standardOutput, "0\n");

  std::istringstream probe(ReadFile(door.Outside("probe")));
  std::vector<std::string> descriptors;
  std::string session;
  for (std::string line; std::getline(probe, line);) {
    if (line.rfind("std ", 0) == 0 || line.rfind("fd ", 0) == 0) descriptors.push_back(line);
    if (line.rfind("session ", 0) == 0) session = line;
  }
  // 0 to 2, then the probe's own: its record, /proc/self/status and the
  // listing of /proc/self/fd.
  ASSERT_EQ(descriptors.size(), 9u) << ReadFile(door.Outside("probe"));
  EXPECT_EQ(descriptors[0], "std 0 /dev/null");
  EXPECT_EQ(descriptors[1].substr(0, 12), "std 1 pipe:[");
  EXPECT_EQ(descriptors[2].substr(0, 12), "std 2 pipe:[");
  EXPECT_EQ(descriptors[3], "fd /dev/null");
  EXPECT_EQ(descriptors[4], "fd " + descriptors[1].substr(6));
  EXPECT_EQ(descriptors[5], "fd " + descriptors[2].substr(6));
  EXPECT_EQ(descriptors[6], "fd " + door.Outside("probe"));
  EXPECT_EQ(descriptors[7].substr(0, 9), "fd /proc/");
  EXPECT_EQ(descriptors[7].substr(descriptors[7].size() - 7), "/status");
  EXPECT_EQ(descriptors[8].substr(0, 9), "fd /proc/");
  EXPECT_EQ(descriptors[8].substr(descriptors[8].size() - 3), "/fd");
  // A session of its own: its process leads it and its group.
  std::istringstream ids(session);
  std::string word;
  std::string sid;
  std::string group;
  std::string process;
  ids >> word >> sid >> word >> group >> word >> process;
  EXPECT_EQ(sid, process) << session;
  EXPECT_EQ(group, process) << session;

  std::string night = LogText(log);
  const std::string game = door.In("GAME1");
  EXPECT_NE(night.find("GAME1: starting \"" + door.In("HOST.EXE") + "\" \"" + game + "\" as " +
                       vic->name + "\n"),
            std::string::npos)
      << night;
  EXPECT_NE(night.find("GAME1: CPLAYER.EXE: computer player says hello\n"), std::string::npos)
      << night;
  EXPECT_NE(night.find("GAME1: HOST.EXE: the host says hello\n"), std::string::npos) << night;
  EXPECT_NE(night.find("GAME1: HOST.EXE: and warns\n"), std::string::npos) << night;
}

// Whom each program starts as, or why it does not start, for the owners
// of the game directory, the door and the programs.
struct OwnerCase {
  const char* name;
  // Changes the door: root's, with GAME1 vic's, both programs root's.
  void (*change)(const Door& door, const TestUser& vic);
  std::string console;  // {NAME} stands for the path of NAME in the door
  std::string starts;   // the programs that ran, and as whom ({vic})
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class StartsAsTheGamesOwner : public OwnersDoor, public testing::WithParamInterface<OwnerCase> {};

std::string Filled(std::string text, const Door& door, const TestUser& vic) {
  for (std::size_t open; (open = text.find('{')) != std::string::npos;) {
    std::size_t close = text.find('}', open);
    std::string name = text.substr(open + 1, close - open - 1);
    text.replace(open, close - open + 1, name == "vic" ? vic.name : door.In(name));
  }
  return text;
}

TEST_P(StartsAsTheGamesOwner, OrNotAtAll) {
  const OwnerCase& c = GetParam();
  WhoProgram("CPLAYER.EXE");
  WhoProgram("HOST.EXE");
  GameOf(vic->uid, vic->gid);
  c.change(door, *vic);
  Observed run = door.Run();
  std::string console = Filled(c.console, door, *vic);
  EXPECT_EQ(run.exitCode, console.empty() ? 0 : 75) << run.console;
  EXPECT_EQ(run.console, console);
  EXPECT_EQ(run.starts, Filled(c.starts, door, *vic));
}

constexpr uid_t kNobody = 65534;
const std::string kBoth = "CPLAYER.EXE as {vic}\nHOST.EXE as {vic}\n";
const std::string kAsRoot = "CPLAYER.EXE as root\nHOST.EXE as root\n";
std::string BothRefused(const std::string& at, const std::string& reason) {
  return "Dos Error #5\n  {" + at + "}: " + reason + "\nDos Error #5\n  {" + at + "}: " + reason +
         "\n";
}

void LinkGame(const Door& d, uid_t linkOwner, const TestUser& vic) {
  fs::rename(d.In("GAME1"), d.Outside("elsewhere"));
  fs::create_directory_symlink(d.Outside("elsewhere"), d.In("GAME1"));
  Owner(d.In("GAME1"), linkOwner, linkOwner == 0 ? 0 : vic.gid);
}

INSTANTIATE_TEST_SUITE_P(
    DailyHost, StartsAsTheGamesOwner,
    testing::Values(
        OwnerCase{"GameOfAnotherUser", [](const Door&, const TestUser&) {}, "", kBoth},
        // The owner's own programs in root's door run: they run as him.
        OwnerCase{"ProgramsOfTheGamesOwner",
                  [](const Door& d, const TestUser& vic) {
                    Owner(d.In("CPLAYER.EXE"), vic.uid, vic.gid);
                    Owner(d.In("HOST.EXE"), vic.uid, vic.gid);
                  },
                  "", kBoth},
        // A door and games of the sysop's own: as before.
        OwnerCase{"DoorOfTheGamesOwner",
                  [](const Door& d, const TestUser& vic) { Owner(d.Dir(), vic.uid, vic.gid); }, "",
                  kBoth},
        // A program a third user could change, whomever it would run as.
        OwnerCase{"HostOfAThirdUser",
                  [](const Door& d, const TestUser&) { Owner(d.In("HOST.EXE"), kNobody, kNobody); },
                  "Dos Error #5\n  {HOST.EXE}: Writable by another user\n",
                  "CPLAYER.EXE as {vic}\n"},
        OwnerCase{"HostWritableByTheOwnersGroup",
                  [](const Door& d, const TestUser& vic) {
                    Owner(d.In("HOST.EXE"), vic.uid, vic.gid);
                    Mode(d.In("HOST.EXE"), 0775);
                  },
                  "Dos Error #5\n  {HOST.EXE}: Writable by another user\n",
                  "CPLAYER.EXE as {vic}\n"},
        // The walk that finds the owner follows root's links, not others'.
        OwnerCase{"GameALinkOfRoot",
                  [](const Door& d, const TestUser& vic) { LinkGame(d, 0, vic); }, "", kBoth},
        OwnerCase{"GameALinkOfTheOwner",
                  [](const Door& d, const TestUser& vic) { LinkGame(d, vic.uid, vic); },
                  BothRefused("GAME1", "Symbolic link owned by another user"), ""},
        OwnerCase{"GameOfAnOwnerWithoutAnAccount",
                  [](const Door& d, const TestUser&) { Owner(d.In("GAME1"), UnusedUserId(), 0); },
                  BothRefused("GAME1", "Owner has no account"), ""},
        // Root's own game, open to others: its programs would run as root
        // among others' files and links.
        OwnerCase{"GameOfRootWritableByOthers",
                  [](const Door& d, const TestUser&) {
                    Owner(d.In("GAME1"), 0, 0);
                    Mode(d.In("GAME1"), 0757);
                  },
                  BothRefused("GAME1", "Writable by another user"), ""},
        OwnerCase{"GameOfRootWritableByGroup",
                  [](const Door& d, const TestUser&) {
                    Owner(d.In("GAME1"), 0, 0);
                    Mode(d.In("GAME1"), 0775);
                  },
                  BothRefused("GAME1", "Writable by another user"), ""},
        OwnerCase{"GameOfRootSticky",
                  [](const Door& d, const TestUser&) {
                    Owner(d.In("GAME1"), 0, 0);
                    Mode(d.In("GAME1"), 01777);
                  },
                  BothRefused("GAME1", "Writable by another user"), ""},
        OwnerCase{"GameOfRoot", [](const Door& d, const TestUser&) { Owner(d.In("GAME1"), 0, 0); },
                  "", kAsRoot},
        // No game directory: the door's owner.
        OwnerCase{"NoGameDirectoryInADoorOfTheOwner",
                  [](const Door& d, const TestUser& vic) {
                    fs::remove(d.In("GAME1"));
                    Owner(d.Dir(), vic.uid, vic.gid);
                  },
                  "", kBoth},
        OwnerCase{"NoGameDirectoryInADoorOfRoot",
                  [](const Door& d, const TestUser&) { fs::remove(d.In("GAME1")); }, "", kAsRoot}),
    [](const testing::TestParamInfo<OwnerCase>& p) { return std::string(p.param.name); });

// The game's owner plants links in his game to what only root may write,
// and the host writes where they point: run as the owner, it cannot. The
// same host run by root, as the launcher used to run it, writes through.
TEST_F(OwnersDoor, TheOwnersLinksLeadTheHostNowhere) {
  GameOf(vic->uid, vic->gid);
  fs::create_directory(door.Outside("secret"));
  Mode(door.Outside("secret"), 0700);
  const std::string victim = door.Outside("secret/victim");
  WriteFile(victim, "root's\n");
  Mode(victim, 0600);
  fs::create_symlink(victim, door.In("GAME1/OUT.TXT"));
  fs::create_directory_symlink(door.Outside("secret"), door.In("GAME1/ESC"));
  Owner(door.In("GAME1/OUT.TXT"), vic->uid, vic->gid);
  Owner(door.In("GAME1/ESC"), vic->uid, vic->gid);
  door.Write("HOST.EXE",
             "#!/bin/sh\n"
             "{ echo written >\"$1/OUT.TXT\"; } 2>/dev/null\n"
             "{ echo planted >\"$1/ESC/planted\"; } 2>/dev/null\n",
             0755);
  constexpr int kTries = 3;
  int through = 0;
  for (int night = 0; night < kTries; ++night) {
    fs::remove(door.In(".dailyhost-journal"));
    door.Games(1, {"GAME1/"}, {"1111111"});
    Observed run = door.Run();
    EXPECT_EQ(run.exitCode, 75);
    EXPECT_EQ(run.console, "GAME1: HOST.EXE ended with exit code 2.\n");
    if (ReadFile(victim) != "root's\n" || FileExists(door.Outside("secret/planted"))) ++through;
  }
  EXPECT_EQ(through, 0) << "of " << kTries;

  ProgramRun asRoot = RunProgram(door.In("HOST.EXE"), {door.In("GAME1")});
  EXPECT_EQ(asRoot.exitCode, 0);
  EXPECT_EQ(ReadFile(victim), "written\n");
  EXPECT_TRUE(FileExists(door.Outside("secret/planted")));
}

// Started from root's terminal, a program of another user cannot push
// input into it (TIOCSTI): it has no terminal at all. A program of root's
// own keeps the terminal, and the kernel lets it do so, as the probe shows
// in the second night.
TEST_F(OwnersDoor, AnotherUsersProgramCannotTypeIntoRootsTerminal) {
  GameOf(vic->uid, vic->gid);
  door.FakeProgram("CPLAYER.EXE");
  door.Install("HOST.EXE", START_PROBE_PATH);
  Mode(door.In("HOST.EXE"), 0755);
  std::vector<std::string> words = StartWords(DAILYHOST_PATH);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string directory = door.Dir();
  // The launcher as from a login: a session whose controlling terminal is
  // the pseudo-terminal, in its foreground.
  auto night = [&]() {
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
      if (chdir(directory.c_str()) != 0) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (;;) {
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0) {
        shown.append(buffer, static_cast<std::size_t>(got));
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    return shown;
  };
  auto probe = [&](const std::string& prefix) {
    std::istringstream lines(ReadFile(door.Outside("probe")));
    std::string found;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(prefix, 0) == 0) found += line + "\n";
    }
    return found;
  };

  constexpr int kTries = 3;
  int typed = 0;
  for (int i = 0; i < kTries; ++i) {
    fs::remove(door.In(".dailyhost-journal"));
    door.Games(1, {"GAME1 /"}, {"1111111"});
    std::string shown = night();
    EXPECT_EQ(probe("open "), "open /dev/tty ENXIO\n");
    EXPECT_EQ(probe("tiocsti "), "tiocsti 0 ENOTTY\ntiocsti 1 ENOTTY\ntiocsti 2 ENOTTY\n");
    if (shown.find("tiocsti") != std::string::npos) ++typed;
  }
  EXPECT_EQ(typed, 0) << "of " << kTries;

  // Root's own game: the same probe, as root, on the terminal.
  Owner(door.In("GAME1"), 0, 0);
  fs::remove(door.In(".dailyhost-journal"));
  door.Games(1, {"GAME1 /"}, {"1111111"});
  std::string shown = night();
  if (probe("tiocsti 0 ") != "tiocsti 0 ok\n") {
    GTEST_SKIP() << "this kernel takes TIOCSTI from no one (dev.tty.legacy_tiocsti=0): "
                 << probe("tiocsti ");
  }
  EXPECT_NE(shown.find("tiocsti"), std::string::npos) << shown;
}

// Root that a sandbox left without capabilities (a service's empty
// CapabilityBoundingSet=) cannot give another user's game its owner's
// identity: those programs are not started, rather than run as root;
// root's own game runs.
TEST_F(OwnersDoor, RootWithoutCapabilitiesStartsNoProgramOfAnotherUsersGame) {
  WhoProgram("CPLAYER.EXE");
  WhoProgram("HOST.EXE");
  door.MakeDir("GAME1");
  Owner(door.In("GAME1"), vic->uid, vic->gid);
  door.MakeDir("GAME2");
  door.Games(2, {"GAME1", "GAME2"}, {"1111111", "1111111"});
  std::vector<std::string> words = {"--bounding-set=-all", "--inh-caps=-all", "--"};
  for (const std::string& word : StartWords(DAILYHOST_PATH)) words.push_back(word);
  ProgramRun run = RunProgram("/usr/bin/setpriv", words, {.workingDirectory = door.Dir()});
  EXPECT_EQ(run.exitCode, 75);
  EXPECT_EQ(run.standardError, "Dos Error #5\n  " + door.In("GAME1") + ": Access denied\n" +
                                   "Dos Error #5\n  " + door.In("GAME1") + ": Access denied\n");
  EXPECT_EQ(ReadFile(door.Outside("starts.log")), "CPLAYER.EXE as root\nHOST.EXE as root\n");
}

}  // namespace
