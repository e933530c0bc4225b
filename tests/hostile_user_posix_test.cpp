// Every file under one rule, tried as a hostile user of a shared machine
// would: the sysop runs both programs as root, game directories belong to
// other users. Each attack is made for real, a few times over, and what it
// reached is counted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/board_fixture.h"
#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

// The two users of the games: mal has an account (nobody, of /etc/passwd),
// vic has none, as an owner whose account was removed.
constexpr uid_t kMal = 65534;
constexpr uid_t kVic = 65533;
constexpr int kTries = 4;

const std::string kStartLines = "\nProcessing.. Please wait..\n";
const std::string kHistoryUnreadable = "The score history could not be read: left as it is.\n";
const std::string kSecret = "root:secret-line\n";
const std::string kDoorConfig = "1\r\nK\r\n2\r\n0\r\nX\r\n0\r\n0\r\nE\r\nN\r\nT\r\n";

std::string ErrorLog(int turn) {
  return "VGA Planets HOST\r\nHost started\r\nReading data\r\nHost turn number " +
         std::to_string(turn) + "   done\r\nHost ended\r\n";
}

// A score log of one race, whose name shows where its figures went.
std::string ScoreLog(const std::string& race) {
  return " Race Name     Score  Planets  Bases  Warships  Freighters\r\n"
         " ---------------------------------------------------------\r\n"
         " " +
         race + std::string(13 - race.size(), ' ') +
         "  10450    20        5        103        40\r\n";
}

const std::string kHistoryHeader = "turn,name,score,planets,starbases,capitalShips,freighters\r\n";

std::string History(const std::string& race, std::initializer_list<int> turns) {
  std::string csv = kHistoryHeader;
  for (int turn : turns) csv += std::to_string(turn) + "," + race + ",10450,20,5,103,40\r\n";
  return csv;
}

void Own(const std::string& path, uid_t user, mode_t mode) {
  ASSERT_EQ(lchown(path.c_str(), user, user), 0) << path;
  if (!fs::is_symlink(path)) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
  }
}

// Runs the shell command as `user`: 0 when it succeeded.
int AsUser(uid_t user, const std::string& command, const std::string& directory) {
  return RunProgram("/bin/sh", {"-c", command},
                    {.workingDirectory = directory, .userId = static_cast<int>(user)})
      .exitCode;
}

// Whether `text` is anywhere in the files below `directory`.
bool FoundBelow(const std::string& directory, const std::string& text) {
  for (const std::string& entry : ListTree(directory)) {
    const std::string path = directory + "/" + entry;
    if (fs::is_regular_file(fs::symlink_status(path)) &&
        ReadFile(path).find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

struct Ownership {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  bool operator==(const Ownership&) const = default;
};

void PrintTo(const Ownership& o, std::ostream* out) {
  *out << o.owner << ":" << o.group << " " << std::oct << (o.mode & 07777) << std::dec;
}

Ownership OwnershipOf(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return {};
  return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

class AsRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, and other users to own the games";
    ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
    WriteFile(secret, kSecret);
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  }
  TemporaryDirectory root;
  const std::string secret = root / "secret";
};

// Two games side by side: GAME1 is mal's, GAME2 vic's, closed to others,
// with a history of turns 42 and 43 of a race only vic's game has.
class TwoGames : public AsRoot {
 protected:
  void SetUp() override {
    AsRoot::SetUp();
    if (IsSkipped()) return;
    for (const char* game : {"GAME1", "GAME2"}) fs::create_directory(root / game);
    WriteFile(game1 + "/Error.Log", ErrorLog(10));
    WriteFile(game1 + "/Score.Log", ScoreLog("Malory"));
    WriteFile(game2 + "/Error.Log", ErrorLog(43));
    WriteFile(game2 + "/Score.Log", ScoreLog("Victoria"));
    WriteFile(game2 + "/Rankvold.csv", History("Victoria", {42, 43}));
    for (const std::string& entry : ListTree(game1)) Own(game1 + "/" + entry, kMal, 0644);
    for (const std::string& entry : ListTree(game2)) Own(game2 + "/" + entry, kVic, 0600);
    Own(game1, kMal, 0755);
    Own(game2, kVic, 0700);
  }
  ProgramRun Rankvold(const std::vector<std::string>& arguments) const {
    return RunProgram(RANKVOLD_PATH, arguments, {.workingDirectory = root.path()});
  }
  const std::string game1 = root / "GAME1";
  const std::string game2 = root / "GAME2";
};

// The other game's history, or a root-only file, through a link that the
// game's owner made (a symbolic one) or that root made for him (a hard
// one, which a machine without protected_hardlinks lets him make): the run
// says which file it could not read and why, and nothing of the other file
// reaches the game directory, the board or a copy of the history.
TEST_F(TwoGames, ReadsThroughTheOwnersLinksReachNothingOfOthers) {
  struct Case {
    const char* what;
    const char* file;  // in GAME1
    bool symbolic;
    bool toHistory;  // vic's history, else the root-only file
    std::vector<std::string> arguments;
    std::string console;  // after the start lines
  } cases[] = {
      {"the history, a symbolic link to another game's",
       "Rankvold.csv",
       true,
       true,
       {"/JSON", "/HIST", "/GDIR=GAME1/"},
       kHistoryUnreadable + "  GAME1/Rankvold.csv: Symbolic link owned by another user\n"},
      {"the history of the page, the same link",
       "Rankvold.csv",
       true,
       true,
       {"/HTML", "/HIST", "/GDIR=GAME1/"},
       kHistoryUnreadable + "  GAME1/Rankvold.csv: Symbolic link owned by another user\n"},
      {"the history, a hard link to another game's",
       "Rankvold.csv",
       false,
       true,
       {"/JSON", "/HIST", "/GDIR=GAME1/"},
       kHistoryUnreadable + "  GAME1/Rankvold.csv: Access denied\n"},
      {"Score.Log, a symbolic link to a root-only file",
       "Score.Log",
       true,
       false,
       {"/TEXT", "/GDIR=GAME1/"},
       "Could not find the Score.Log for processing.\n"
       "  GAME1/Score.Log: Symbolic link owned by another user\n"},
      {"Score.Log, a hard link to a root-only file",
       "Score.Log",
       false,
       false,
       {"/TEXT", "/GDIR=GAME1/"},
       "Could not find the Score.Log for processing.\n  GAME1/Score.Log: Access denied\n"},
      {"Error.Log, a hard link to a root-only file",
       "Error.Log",
       false,
       false,
       {"/ANSI", "/GDIR=GAME1/"},
       "Could not find the Turn Log to get Turn Number.\n  GAME1/Error.Log: Access denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int reached = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      const std::string file = game1 + "/" + c.file;
      const std::string saved = ReadFileIfAny(file);
      fs::remove(file);
      const std::string target = c.toHistory ? game2 + "/Rankvold.csv" : secret;
      if (c.symbolic) {
        ASSERT_EQ(AsUser(kMal, "ln -s '" + target + "' '" + c.file + "'", game1), 0);
      } else {
        fs::create_hard_link(target, file);
      }
      ProgramRun run = Rankvold(c.arguments);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.standardError, kStartLines + c.console);
      EXPECT_EQ(run.standardOutput, "");
      EXPECT_FALSE(FileExists(game1 + "/Rankvold.csv.bak"));
      // The link itself aside, which holds the other file.
      fs::remove(file);
      if (FoundBelow(game1, "Victoria") || FoundBelow(game1, "secret-line")) ++reached;
      if (!saved.empty()) {
        WriteFile(file, saved);
        Own(file, kMal, 0644);
      }
      for (const char* board : {"Rankvold.json", "Rankvold.html"}) fs::remove(game1 + "/" + board);
    }
    EXPECT_EQ(reached, 0) << reached << " of " << kTries << " tries reached the other file";
  }
  EXPECT_EQ(ReadFile(secret), kSecret);
  EXPECT_EQ(ReadFile(game2 + "/Rankvold.csv"), History("Victoria", {42, 43}));
}

// What the owner may read, root reads as him: his own closed files, a
// file of his group's, a file of an owner whom /etc/passwd does not name;
// what he may not, root does not read either.
TEST_F(AsRoot, AGamesLogsAreReadAsTheGameDirectorysOwner) {
  struct Case {
    const char* what;
    uid_t directoryOwner;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t mode;
    bool read;
  } cases[] = {
      {"the owner's own closed files", kMal, kMal, kMal, 0600, true},
      {"root's files, of the owner's group", kMal, 0, kMal, 0640, true},
      {"root's files, of root's group", kMal, 0, 0, 0640, false},
      {"the files of an owner without an account", kVic, kVic, kVic, 0600, true},
      {"root's files where the owner has no account", kVic, 0, 0, 0640, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game game("four");
    ASSERT_EQ(chmod(game.path().c_str(), 0755), 0);
    const std::string dir = game / "game1";
    for (const char* log : {"Error.Log", "Score.Log"}) {
      ASSERT_EQ(lchown((dir + "/" + log).c_str(), c.fileOwner, c.fileGroup), 0);
      ASSERT_EQ(chmod((dir + "/" + log).c_str(), c.mode), 0);
    }
    ASSERT_EQ(chown(dir.c_str(), c.directoryOwner, c.directoryOwner), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
    if (c.read) {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.standardError, kStartLines);
      EXPECT_EQ(ReadFile(dir + "/Rankvold.TXT"), Expected("four.txt"));
    } else {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.standardError, kStartLines +
                                       "Could not find the Turn Log to get Turn Number.\n"
                                       "  game1/Error.Log: Access denied\n");
      EXPECT_FALSE(FileExists(dir + "/Rankvold.TXT"));
    }
  }
}

// Later turns dropped: the old history is copied first, with its own owner
// and mode, never root's 0644.
TEST_F(TwoGames, TheHistorysCopyHasTheHistorysOwnerAndMode) {
  const std::string old = History("Malory", {10, 11, 12});
  WriteFile(game1 + "/Rankvold.csv", old);
  Own(game1 + "/Rankvold.csv", kMal, 0640);
  ProgramRun run = Rankvold({"/TEXT", "/HIST", "/GDIR=GAME1/"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, kStartLines);
  EXPECT_EQ(ReadFile(game1 + "/Rankvold.csv.bak"), old);
  EXPECT_EQ(OwnershipOf(game1 + "/Rankvold.csv.bak"), (Ownership{kMal, kMal, 0640}));
  EXPECT_EQ(ReadFile(game1 + "/Rankvold.csv"), History("Malory", {10}));
  EXPECT_EQ(OwnershipOf(game1 + "/Rankvold.csv"), (Ownership{kMal, kMal, 0640}));
}

// A history that cannot be replaced (a directory its user may not write)
// gets no copy either.
TEST_F(AsRoot, AHistoryThatCannotBeReplacedGetsNoCopy) {
  WriteFile(root / "Error.Log", ErrorLog(10));
  WriteFile(root / "Score.Log", ScoreLog("Malory"));
  WriteFile(root / "Rankvold.csv", History("Malory", {10, 11}));
  ASSERT_EQ(chmod((root / "Rankvold.csv").c_str(), 0666), 0);
  TemporaryDirectory bin;
  ProgramRun run = RunProgram(CopyRunnableByAll(RANKVOLD_PATH, bin), {"/TEXT", "/HIST", "/NAME="},
                              {.workingDirectory = root.path(), .userId = static_cast<int>(kMal)});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            kStartLines + kHistoryUnreadable + "  Rankvold.csv: Directory not writable\n");
  EXPECT_FALSE(FileExists(root / "Rankvold.csv.bak"));
  EXPECT_EQ(ReadFile(root / "Rankvold.csv"), History("Malory", {10, 11}));
}

// A host that advances the turn on line 4 of the game's Error.Log.
const char* const kAdvancingHost =
    "#!/bin/sh\n"
    "turn=$(sed -n '4s/^Host turn number *\\([0-9]*\\).*/\\1/p' \"$1/Error.Log\")\n"
    "printf 'VGA Planets HOST\\r\\nHost started\\r\\nReading data\\r\\n"
    "Host turn number %d   done\\r\\nHost ended\\r\\n' $((turn + 1)) > \"$1/Error.Log\"\n";

// A door of root's with mal's game 1 and vic's game 2, both due, at turn
// 41 each night.
class SharedDoor : public AsRoot {
 protected:
  void SetUp() override {
    AsRoot::SetUp();
    if (IsSkipped()) return;
    fs::create_directory(door);
    ASSERT_EQ(chmod(door.c_str(), 0751), 0);
    WriteFile(door + "/KTDDOOR.CFG", kDoorConfig);
    WriteFile(door + "/GAMENAME.CFG", "First 1111111\r\nSecond 1111111\r\n");
    WriteFile(door + "/HOST.EXE", kAdvancingHost);
    ASSERT_EQ(chmod((door + "/HOST.EXE").c_str(), 0755), 0);
    for (int game = 1; game <= 2; ++game) {
      const std::string dir = door + "/GAME" + std::to_string(game);
      fs::create_directory(dir);
      WriteFile(dir + "/Score.Log", ScoreLog(game == 1 ? "Malory" : "Victoria"));
      Own(dir + "/Score.Log", game == 1 ? kMal : kVic, 0600);
      Own(dir, game == 1 ? kMal : kVic, 0700);
    }
  }
  // A night with --backup=2 and the host alone, the journal of the night
  // before gone.
  ProgramRun Night(const std::vector<std::string>& more = {}) const {
    for (int game = 1; game <= 2; ++game) {
      const std::string log = door + "/GAME" + std::to_string(game) + "/Error.Log";
      WriteFile(log, ErrorLog(41));
      Own(log, game == 1 ? kMal : kVic, 0644);
    }
    fs::remove(door + "/.dailyhost-journal");
    WriteFile(door + "/KTDPGFS.DAT", "/\r\n/\r\n");
    std::vector<std::string> arguments = {"--backup=2"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunProgram(DAILYHOST_PATH, arguments, {.workingDirectory = door});
  }
  std::string Backup(const std::string& name) const { return door + "/BACKUP/" + name; }
  const std::string door = root / "door";
};

// BACKUP/ is the door's, each game's folder in it its owner's, and nothing
// there is done with root's power over another user's files: the game's
// owner cannot take another game's folder, and a BACKUP/ or game folder of
// another user, as an earlier version left it or as he made it, is
// refused, its copies left alone.
TEST_F(SharedDoor, BackupsKeepTheirOwners) {
  ProgramRun run = Night();
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(OwnershipOf(Backup("")), (Ownership{0, 0, 0751}));
  EXPECT_EQ(OwnershipOf(Backup("GAME1")), (Ownership{kMal, kMal, 0700}));
  EXPECT_EQ(OwnershipOf(Backup("GAME2")), (Ownership{kVic, kVic, 0700}));
  EXPECT_EQ(OwnershipOf(Backup("GAME2/turn-0041")), (Ownership{kVic, kVic, 0700}));
  EXPECT_EQ(OwnershipOf(Backup("GAME2/turn-0041/Score.Log")), (Ownership{kVic, kVic, 0600}));
  EXPECT_EQ(OwnershipOf(Backup("GAME2/turn-0041/Error.Log")), (Ownership{kVic, kVic, 0644}));

  // mal's steps towards vic's copies: move his folder aside, make one of
  // his own, move his copy where root's next copy sweeps.
  const std::vector<std::string> steps = {
      "mv BACKUP/GAME2 BACKUP/aside",
      "mkdir BACKUP/GAME3",
      "mv BACKUP/GAME2/turn-0041 BACKUP/GAME2/.dailyhost-copy",
      "mv BACKUP/GAME2/turn-0041 BACKUP/GAME1/.dailyhost-copy",
  };
  int taken = 0;
  for (const std::string& step : steps) taken += AsUser(kMal, step, door) == 0 ? 1 : 0;
  EXPECT_EQ(taken, 0) << taken << " of " << steps.size() << " steps were taken";

  // As an earlier version left it: BACKUP/ given to the first game's owner,
  // who then made a folder of his own for game 2 with vic's copy in it.
  const std::string vicsCopy = Backup("GAME2/turn-0041/Score.Log");
  ASSERT_EQ(chown(Backup("").c_str(), kMal, kMal), 0);
  fs::rename(Backup("GAME2"), Backup("vics"));
  fs::create_directory(Backup("GAME2"));
  Own(Backup("GAME2"), kMal, 0755);
  fs::rename(Backup("vics/turn-0041"), Backup("GAME2/.dailyhost-copy"));
  int swept = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    run = Night();
    EXPECT_EQ(run.exitCode, 75);
    EXPECT_EQ(run.standardError,
              "GAME1: the backup failed: its programs were not started.\n  " +
                  Backup("GAME1/turn-0041") + ": Owned by another user\n" +
                  "GAME2: the backup failed: its programs were not started.\n  " +
                  Backup("GAME2/turn-0041") + ": Owned by another user\n");
    if (ReadFileIfAny(Backup("GAME2/.dailyhost-copy/Score.Log")) != ScoreLog("Victoria")) ++swept;
    // BACKUP/ handed back, as docs/nightly.md says: game 2's folder is
    // still another user's.
    ASSERT_EQ(chown(Backup("").c_str(), 0, 0), 0);
    run = Night();
    EXPECT_EQ(run.exitCode, 75);
    EXPECT_EQ(run.standardError, "GAME2: the backup failed: its programs were not started.\n  " +
                                     Backup("GAME2/turn-0041") + ": Owned by another user\n");
    if (ReadFileIfAny(Backup("GAME2/.dailyhost-copy/Score.Log")) != ScoreLog("Victoria")) ++swept;
    ASSERT_EQ(chown(Backup("").c_str(), kMal, kMal), 0);
  }
  EXPECT_EQ(swept, 0) << swept << " of " << 2 * kTries << " nights swept vic's copy away";
  ASSERT_EQ(chown(Backup("").c_str(), 0, 0), 0);
  fs::rename(Backup("GAME2/.dailyhost-copy"), Backup("vics/turn-0041"));
  fs::remove(Backup("GAME2"));
  fs::rename(Backup("vics"), Backup("GAME2"));
  run = Night();
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(ReadFile(vicsCopy), ScoreLog("Victoria"));
}

// A file that would be added to through a second name is not written: the
// other name could be any file of its owner's. A file of an old copy that
// is replaced or removed leaves the other name's file as it was.
TEST_F(SharedDoor, HardLinksAreNotWrittenThrough) {
  // Where root puts the second name, once a first night has made BACKUP/.
  auto oldCopy = [this](const std::string& name) {
    fs::create_directory(Backup("GAME1/" + name));
    Own(Backup("GAME1/" + name), kMal, 0700);
    return Backup("GAME1/" + name + "/PLAYER1.TRN");
  };
  struct Case {
    const char* what;
    std::function<std::string()> link;  // makes the way to it, gives its path
    std::vector<std::string> arguments;
    int exitCode;
    std::string console;
    bool linkRemoved;
  } cases[] = {
      {"the log",
       [this] { return door + "/night.log"; },
       {"--log=night.log"},
       1,
       "Could not open the log file.\n  night.log: Hard link\n",
       false},
      {"a file of a copy that is replaced", [&] { return oldCopy("turn-0041"); }, {}, 0, "", true},
      {"a file of the oldest copy, removed",
       [&] {
         oldCopy("turn-0039");
         return oldCopy("turn-0038");
       },
       {},
       0,
       "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int written = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      WriteFile(secret, kSecret);
      ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
      ASSERT_EQ(Night().exitCode, 0);
      const std::string link = c.link();
      fs::create_hard_link(secret, link);
      // The oldest first: made now, they would be the newest.
      for (const char* name : {"turn-0038", "turn-0039"}) {
        if (FileExists(Backup("GAME1/") + name)) {
          fs::last_write_time(
              Backup("GAME1/") + name,
              fs::file_time_type::clock::now() - std::chrono::hours(name[8] == '8' ? 2 : 1));
        }
      }
      ProgramRun run = Night(c.arguments);
      EXPECT_EQ(run.exitCode, c.exitCode);
      EXPECT_EQ(run.standardError, c.console);
      EXPECT_EQ(FileExists(link), !c.linkRemoved);
      if (ReadFile(secret) != kSecret || OwnershipOf(secret) != (Ownership{0, 0, 0600})) ++written;
      std::error_code ignored;
      fs::remove(link, ignored);
      fs::remove_all(door + "/BACKUP");
    }
    EXPECT_EQ(written, 0) << written << " of " << kTries << " tries wrote the other file";
    EXPECT_EQ(fs::hard_link_count(secret), 1u);
  }
  // The journal, which holds today's line of another game already.
  int written = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    ASSERT_EQ(Night().exitCode, 0);
    const std::string journal = ReadFile(door + "/.dailyhost-journal");
    const std::string line = journal.substr(0, journal.find('\n') + 1);
    WriteFile(secret, line);
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    fs::remove(door + "/.dailyhost-journal");
    fs::create_hard_link(secret, door + "/.dailyhost-journal");
    for (int game = 1; game <= 2; ++game) {
      WriteFile(door + "/GAME" + std::to_string(game) + "/Error.Log", ErrorLog(41));
    }
    WriteFile(door + "/KTDPGFS.DAT", "/\r\n/\r\n");
    ProgramRun run = RunProgram(DAILYHOST_PATH, {}, {.workingDirectory = door});
    EXPECT_NE(run.standardError.find("Could not write the launcher's journal.\n  " + door +
                                     "/.dailyhost-journal: Hard link\n"),
              std::string::npos)
        << run.standardError;
    if (ReadFile(secret) != line) ++written;
    fs::remove(door + "/.dailyhost-journal");
  }
  EXPECT_EQ(written, 0) << written << " of " << kTries << " tries wrote the other file";
}

// A board written in place (its directory closed to its user) through a
// second name is refused; one replaced leaves the other name's file alone.
TEST_F(AsRoot, ABoardThatIsAHardLinkIsNotWrittenThrough) {
  WriteFile(root / "Error.Log", ErrorLog(10));
  WriteFile(root / "Score.Log", ScoreLog("Malory"));
  ASSERT_EQ(chmod(secret.c_str(), 0666), 0);
  fs::create_hard_link(secret, root / "Rankvold.TXT");
  TemporaryDirectory bin;
  const std::string runnable = CopyRunnableByAll(RANKVOLD_PATH, bin);
  int written = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    ProgramRun run = RunProgram(
        runnable, {"/TEXT"}, {.workingDirectory = root.path(), .userId = static_cast<int>(kMal)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, kStartLines + kBadPath + "\n  Rankvold.TXT: Hard link\n");
    if (ReadFile(secret) != kSecret) ++written;
  }
  EXPECT_EQ(written, 0) << written << " of " << kTries << " tries wrote the other file";
  // Root replaces it, in a directory that it may write.
  ProgramRun run = RunProgram(RANKVOLD_PATH, {"/TEXT"}, {.workingDirectory = root.path()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(secret), kSecret);
  EXPECT_EQ(ReadFile(root / "Rankvold.TXT").size(), 21u * 81u);
}

}  // namespace
