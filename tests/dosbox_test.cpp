// The DOSBox wrappers of examples/dosbox/ with Debian's dosbox: a night of a
// door whose DOS host and computer player are the tests' own DOS program
// (tests/dos/standin.asm), and the board of the turn it made; the DOS
// program's errorlevel as the wrapper's exit code; what the wrappers
// refuse before DOSBox starts; and, as root, the attacks of other users
// and of a hostile DOS host (tests/dos/escape.asm), each tried for real.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/test_user_posix.h"

namespace {

namespace fs = std::filesystem;

const std::string kExamples = EXAMPLES_DIR;

#if defined(DOSBOX_PATH) && defined(DOS_PROGRAM_PATH)
const std::string kDosProgram = DOS_PROGRAM_PATH;
const std::string kEscapeProgram = DOS_ESCAPE_PATH;
// Where the wrappers find the real dosbox.
const std::string kDosboxPath = fs::path(DOSBOX_PATH).parent_path().string() + ":/usr/bin:/bin";
#define SKIP_WITHOUT_DOSBOX()
#else
const std::string kDosProgram;
const std::string kEscapeProgram;
const std::string kDosboxPath;
#define SKIP_WITHOUT_DOSBOX() \
  GTEST_SKIP() << "dosbox or nasm not found at configure time (apt-get install dosbox nasm)"
#endif

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A door directory with the sample's game 1, due every day, the wrappers as
// its CPLAYER.EXE and HOST.EXE and the DOS program in its VGAP folder; and,
// beside it, the HOME and TMPDIR that the wrappers get, and a dosbox that
// only notes that it was started.
struct DosDoor {
  DosDoor() {
    fs::create_directories(door + "/GAME1");
    for (const char* log : {"Error.Log", "Score.Log"}) {
      fs::copy_file(kExamples + "/door/GAME1/" + log, door + "/GAME1/" + log);
    }
    WriteFile(door + "/KTDDOOR.CFG",
              Lines({"1996", "HKTD", "1", "10", "ON ", "7", "30", "The Board", "Sysop", "VGAP"}));
    WriteFile(door + "/KTDPGFS.DAT", Lines({"GAME1  3  7 11 /Race:9,x=y;z"}));
    WriteFile(door + "/GAMENAME.CFG", Lines({"Cosmic Conquest 1111111"}));
    fs::create_directory(door + "/VGAP");
    for (const char* program : {"CPLAYER.EXE", "HOST.EXE"}) {
      fs::copy_file(kExamples + "/dosbox/" + program, door + "/" + program);
      fs::permissions(door + "/" + program, fs::perms(0755));
      // Without nasm, two bytes of a .COM that only ends (INT 20h) stand
      // in for the refusals, which never start it.
      if (kDosProgram.empty()) {
        WriteFile(door + "/VGAP/" + program, "\xCD\x20");
      } else {
        fs::copy_file(kDosProgram, door + "/VGAP/" + program);
      }
    }
    fs::create_directory(home);
    fs::create_directory(temporary);
    fs::create_directory(stub);
    WriteFile(stub + "/dosbox", "#!/bin/sh\necho started >>\"$0.runs\"\n");
    fs::permissions(stub + "/dosbox", fs::perms(0755));
  }

  // `command` with nothing of the test's environment but a PATH, HOME,
  // TMPDIR and `variables`, in the door directory.
  ProgramRun Run(const std::vector<std::string>& command, const std::string& path,
                 const std::vector<std::string>& variables = {}) const {
    std::vector<std::string> arguments = {"-i", "PATH=" + path, "HOME=" + home,
                                          "TMPDIR=" + temporary};
    arguments.insert(arguments.end(), variables.begin(), variables.end());
    arguments.insert(arguments.end(), command.begin(), command.end());
    return RunProgram("/usr/bin/env", arguments, {.workingDirectory = door, .timeoutSeconds = 60});
  }

  TemporaryDirectory scratch;
  std::string root = fs::weakly_canonical(scratch.path()).string();
  std::string door = root + "/hktd";
  std::string home = root + "/home";
  std::string temporary = root + "/tmp";
  std::string stub = root + "/stub";
  std::string stubPath = stub + ":/usr/bin:/bin";
};

const std::string kErrorLog43 =
    Lines({"Host run started", "Checking player files", "All turn files received",
           "Processing turn: 43", "Host run complete"});
const std::string kScoreLog43 =
    Lines({"Race         Score     Planets  Bases     Ships     Freighters",
           "-------------------------------------------------------------",
           " Robots            43    10        1          5         2"});

// The lines of a dailyhost log whose text, after its time, begins with
// `prefix`, without the time.
std::string LogLinesOf(const std::string& log, const std::string& prefix) {
  std::istringstream lines(log);
  std::string found;
  for (std::string line; std::getline(lines, line);) {
    std::size_t text = line.find(' ');
    if (text != std::string::npos && line.compare(text + 1, prefix.size(), prefix) == 0) {
      found += line.substr(text + 1) + "\n";
    }
  }
  return found;
}

TEST(DosboxNight, DailyhostRunsTheDosProgramsAndRankvoldShowsTheNewTurn) {
  SKIP_WITHOUT_DOSBOX();
  DosDoor night;
  const std::string log = night.root + "/night.log";
  std::vector<std::string> launcher = StartWords(DAILYHOST_PATH);
  launcher.push_back("--log=" + log);
  ProgramRun run = night.Run(launcher, kDosboxPath);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput + run.standardError, "");
  // The computer player's words one blank apart, then the host's game
  // directory in DOS form.
  // Both take their notes in the game directory their first word names.
  EXPECT_EQ(ReadFile(night.door + "/GAME1/ARGS.TXT"),
            Lines({"[ GAME1 3 7 11 /Race:9,x=y;z]", "[ C:\\GAME1]"}));
  EXPECT_EQ(ReadFile(night.door + "/GAME1/Error.Log"), kErrorLog43);
  EXPECT_EQ(ReadFile(night.door + "/GAME1/Score.Log"), kScoreLog43);

  ProgramRun board = RunProgram(RANKVOLD_PATH, {"/TEXT", "/GDIR=" + night.door + "/GAME1/"},
                                {.workingDirectory = night.door});
  EXPECT_EQ(board.exitCode, 0) << board.standardError;
  std::string rows = ReadFile(night.door + "/GAME1/Rankvold.TXT");
  const std::string title =
      " \xB3 VGA Planets Game 1" + std::string(46, ' ') + "Turn 43   \xB3 \r\n";
  EXPECT_EQ(rows.substr(std::min(rows.size(), std::size_t{81}), 81), title);

  // Nothing of DOSBox's in the door, its game, HOME or TMPDIR.
  std::vector<std::string> door = {
      "CPLAYER.EXE",      "GAME1",        "GAME1/ARGS.TXT", "GAME1/Error.Log", "GAME1/Rankvold.TXT",
      "GAME1/Score.Log",  "GAMENAME.CFG", "HOST.EXE",       "KTDDOOR.CFG",     "VGAP",
      "VGAP/CPLAYER.EXE", "VGAP/HOST.EXE"};
  // The launcher's lock and journal, kept for the next run.
  door.insert(door.begin(), {".dailyhost-journal", ".dailyhost-lock"});
  EXPECT_EQ(ListTree(night.door), door);
  EXPECT_EQ(ListTree(night.home), std::vector<std::string>{});
  EXPECT_EQ(ListTree(night.temporary), std::vector<std::string>{});
  EXPECT_EQ(LogLinesOf(ReadFile(log), "GAME1: turn"), "GAME1: turn 42 \u2192 43\n");

  // The next night the DOS programs end with errorlevel 7: the log has it
  // and the run ends with 75, though the turn advanced. The game is hosted
  // again the same day once its journal line is gone.
  fs::remove(night.door + "/.dailyhost-journal");
  WriteFile(night.door + "/KTDPGFS.DAT", Lines({"GAME1 3"}));
  WriteFile(night.door + "/GAME1/EXITCODE.TXT", "7\r\n");
  fs::remove(log);
  run = night.Run(launcher, kDosboxPath);
  EXPECT_EQ(run.exitCode, 75);
  EXPECT_EQ(run.standardOutput + run.standardError,
            "CPLAYER.EXE: D:\\CPLAYER.EXE ended with errorlevel 7\n"
            "GAME1: CPLAYER.EXE ended with exit code 7.\n"
            "HOST.EXE: D:\\HOST.EXE ended with errorlevel 7\n"
            "GAME1: HOST.EXE ended with exit code 7.\n");
  std::string ended = LogLinesOf(ReadFile(log), "GAME1: HOST.EXE ended");
  const std::string seven = "GAME1: HOST.EXE ended with exit code 7 after ";
  EXPECT_EQ(ended.substr(0, seven.size()), seven) << ended;
  EXPECT_EQ(LogLinesOf(ReadFile(log), "GAME1: turn"), "GAME1: turn 43 \u2192 44\n");
  EXPECT_EQ(LogLinesOf(ReadFile(log), "end:"),
            "end: exit code 75; 1 game due, 0 hosted, 1 failed; 2 programs failed\n");
}

// The wrapper run on its own, the errorlevel from EXITCODE.TXT.
struct ErrorlevelCase {
  const char* program;
  std::vector<std::string> arguments;  // "GAME1": the game directory's path
  const char* exitCodeFile;            // nullptr: none
  const char* dosFolder;               // VGAP_DOS_DIR beside the door; nullptr: unset
  int exitCode;
  const char* standardError;
  const char* seen;  // the line of ARGS.TXT
  bool notesInGame;  // the notes in GAME1, else in the DOS folder
};

TEST(DosboxWrappers, ExitWithTheDosProgramsErrorlevel) {
  SKIP_WITHOUT_DOSBOX();
  const ErrorlevelCase cases[] = {
      {"HOST.EXE",
       {"GAME1"},
       "7\r\n",
       nullptr,
       7,
       "HOST.EXE: D:\\HOST.EXE ended with errorlevel 7\n",
       "[ C:\\GAME1]",
       true},
      // A folder whose path DOS could not name.
      {"CPLAYER.EXE",
       {"-x", "Y"},
       "255",
       "DOS 100% here",
       255,
       "CPLAYER.EXE: D:\\CPLAYER.EXE ended with errorlevel 255\n",
       "[ -x Y]",
       false},
      // The game its first word names, in any letter case.
      {"CPLAYER.EXE",
       {"game1", "9"},
       "3",
       nullptr,
       3,
       "CPLAYER.EXE: D:\\CPLAYER.EXE ended with errorlevel 3\n",
       "[ game1 9]",
       true},
      {"CPLAYER.EXE", {}, nullptr, nullptr, 0, "", "[]", false},
  };
  for (const ErrorlevelCase& test : cases) {
    DosDoor door;
    std::string folder = door.door + "/VGAP";
    std::vector<std::string> variables;
    if (test.dosFolder != nullptr) {
      folder = door.root + "/" + test.dosFolder;
      fs::rename(door.door + "/VGAP", folder);
      variables.push_back("VGAP_DOS_DIR=" + folder);
    }
    std::string notes = test.notesInGame ? door.door + "/GAME1" : folder;
    if (test.exitCodeFile != nullptr) WriteFile(notes + "/EXITCODE.TXT", test.exitCodeFile);
    std::vector<std::string> command = {door.door + "/" + test.program};
    for (const std::string& argument : test.arguments) {
      command.push_back(argument == "GAME1" ? door.door + "/GAME1" : argument);
    }
    ProgramRun run = door.Run(command, kDosboxPath, variables);
    EXPECT_EQ(run.exitCode, test.exitCode) << test.program;
    EXPECT_EQ(run.standardOutput, "") << test.program;
    EXPECT_EQ(run.standardError, test.standardError) << test.program;
    EXPECT_EQ(ReadFileIfAny(notes + "/ARGS.TXT"), Lines({test.seen})) << test.program;
    EXPECT_EQ(ListTree(door.temporary), std::vector<std::string>{}) << test.program;
  }
}

// A refusal: exit status 125, the message, and dosbox never started.
struct RefusalCase {
  const char* program;
  std::vector<std::string> arguments;  // "{door}" stands for the door's path
  std::vector<std::string> variables;  // the same
  std::string standardError;           // the same
};

std::string InDoor(std::string text, const std::string& door) {
  for (std::size_t at = text.find("{door}"); at != std::string::npos; at = text.find("{door}")) {
    text.replace(at, 6, door);
  }
  return text;
}

TEST(DosboxWrappers, RefuseWhatDosboxOrDosWouldChangeWithoutStartingIt) {
  const std::string shell =
      "holds a blank, \", %, <, > or |, which DOSBox's shell would act on; DOSBox not started\n";
  const std::string outside = "holds a byte outside printable ASCII; DOSBox not started\n";
  const std::string dosName =
      ": its name is not 1 to 8 letters, digits, _ or -, as DOS needs it; DOSBox not started\n";
  const RefusalCase cases[] = {
      {"CPLAYER.EXE", {"3", "a>b"}, {}, "word 2, a>b, " + shell},
      {"CPLAYER.EXE", {"<in"}, {}, "word 1, <in, " + shell},
      {"CPLAYER.EXE", {"a|b"}, {}, "word 1, a|b, " + shell},
      {"CPLAYER.EXE", {"\"q\""}, {}, "word 1, \"q\", " + shell},
      {"CPLAYER.EXE", {"%PATH%"}, {}, "word 1, %PATH%, " + shell},
      {"CPLAYER.EXE", {"two words"}, {}, "word 1, two words, " + shell},
      {"CPLAYER.EXE", {"x", "caf\xC3\xA9"}, {}, "word 2 " + outside},
      {"CPLAYER.EXE", {"tab\there"}, {}, "word 1 " + outside},
      {"CPLAYER.EXE",
       {"x", ""},
       {},
       "word 2 is empty, and DOS would not see it; DOSBox not started\n"},
      {"CPLAYER.EXE",
       std::vector<std::string>(43, "ab"),
       {},
       "the command tail is 129 characters long, and DOS takes 126; DOSBox not started\n"},
      {"CPLAYER.EXE",
       {"x"},
       {"VGAP_DOS_DIR={door}"},
       "{door}/CPLAYER.EXE is a script, not the DOS program (set VGAP_DOS_DIR); DOSBox not "
       "started\n"},
      {"HOST.EXE", {}, {}, "takes one argument, the game directory, not 0; DOSBox not started\n"},
      {"HOST.EXE",
       {"{door}/GAME1", "x"},
       {},
       "takes one argument, the game directory, not 2; DOSBox not started\n"},
      {"HOST.EXE", {"{door}/GAME9"}, {}, "no directory {door}/GAME9; DOSBox not started\n"},
      {"HOST.EXE", {"{door}/MY GAME"}, {}, "the game directory {door}/MY GAME" + dosName},
      {"HOST.EXE", {"{door}/GAMENUMBER"}, {}, "the game directory {door}/GAMENUMBER" + dosName},
      {"HOST.EXE",
       {"{door}/GAME1"},
       {"VGAP_DOS_DIR={door}/GAME1"},
       "no DOS HOST.EXE in {door}/GAME1 (set VGAP_DOS_DIR); DOSBox not started\n"},
      {"HOST.EXE",
       {"{door}/GAME1"},
       {"VGAP_DOS_DIR={door}/DOS"},
       "no folder {door}/DOS for the DOS programs (set VGAP_DOS_DIR); DOSBox not started\n"},
      // The path goes into DOSBox's configuration; the temporary directory
      // made there (its name's random part shown as ??????) is removed.
      {"HOST.EXE",
       {"{door}/GAME1"},
       {"TMPDIR={door}/t m p"},
       "the temporary directory {door}/t m p/vgapdos.?????? holds characters other than letters, "
       "digits and / . _ - (set TMPDIR); DOSBox not started\n"},
  };
  for (const RefusalCase& test : cases) {
    DosDoor door;
    for (const char* dir : {"MY GAME", "GAMENUMBER", "t m p"})
      fs::create_directory(door.door + "/" + dir);
    std::vector<std::string> command = {door.door + "/" + test.program};
    for (const std::string& argument : test.arguments)
      command.push_back(InDoor(argument, door.door));
    std::vector<std::string> variables;
    for (const std::string& variable : test.variables)
      variables.push_back(InDoor(variable, door.door));
    ProgramRun run = door.Run(command, door.stubPath, variables);

    std::string want = std::string(test.program) + ": " + InDoor(test.standardError, door.door);
    std::size_t random = run.standardError.find("/vgapdos.");
    if (random != std::string::npos) run.standardError.replace(random + 9, 6, "??????");
    EXPECT_EQ(run.exitCode, 125) << want;
    EXPECT_EQ(run.standardOutput, "") << want;
    EXPECT_EQ(run.standardError, want);
    EXPECT_FALSE(FileExists(door.stub + "/dosbox.runs")) << want;
    EXPECT_FALSE(FileExists(door.door + "/GAME1/ARGS.TXT")) << want;
    EXPECT_FALSE(FileExists(door.door + "/VGAP/ARGS.TXT")) << want;
    EXPECT_EQ(ListTree(door.door + "/t m p"), std::vector<std::string>{}) << want;
    EXPECT_EQ(ListTree(door.temporary), std::vector<std::string>{}) << want;
  }
}

// A dosbox that fails before the batch file has run: its own messages are
// shown, and the wrapper's exit status says that no errorlevel came back.
TEST(DosboxWrappers, ShowDosboxsLastMessagesWhenItLeftNoErrorlevel) {
  DosDoor door;
  WriteFile(door.stub + "/dosbox", "#!/bin/sh\necho 'Exit to error: no video' >&2\nexit 1\n");
  ProgramRun run = door.Run({door.door + "/HOST.EXE", door.door + "/GAME1"}, door.stubPath);
  EXPECT_EQ(run.exitCode, 125);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError,
            "HOST.EXE: DOSBox ended with status 1 and left no errorlevel; its last messages:\n"
            "Exit to error: no video\n");
  EXPECT_EQ(ListTree(door.temporary), std::vector<std::string>{});
}

void Owner(const std::string& path, uid_t user) { ASSERT_EQ(lchown(path.c_str(), user, user), 0); }
void Mode(const std::string& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0); }

// The folder of the DOS programs, each DOS program and every directory and
// link on the way to them may be changed by root and the wrapper's user
// alone: a DOS program that another user placed or could change would run
// with the wrapper's rights (root's, when root runs the night), and could
// rewrite what the launcher starts next.
TEST(DosboxWrappers, RefuseADosProgramThatAnotherUserMayChange) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files to another user takes root";
  TestUser mal;
  const std::string changeable =
      " may be changed by a user other than root or root; DOSBox not started\n";
  struct Case {
    const char* name;
    const char* program;
    void (*change)(const DosDoor& door, uid_t other);
    std::string refused;  // {door} and {root} stand for the paths; empty: DOSBox started
    std::vector<std::string> variables;
  } cases[] = {
      {"the folder of another user", "HOST.EXE",
       [](const DosDoor& d, uid_t other) { Owner(d.door + "/VGAP", other); }, "{door}/VGAP"},
      {"the folder open to its group", "HOST.EXE",
       [](const DosDoor& d, uid_t) { Mode(d.door + "/VGAP", 0775); }, "{door}/VGAP"},
      // Sticky or not, the programs' own folder.
      {"the folder sticky and open to all", "CPLAYER.EXE",
       [](const DosDoor& d, uid_t) { Mode(d.door + "/VGAP", 01777); }, "{door}/VGAP"},
      {"the DOS program of another user", "HOST.EXE",
       [](const DosDoor& d, uid_t other) { Owner(d.door + "/VGAP/HOST.EXE", other); },
       "{door}/VGAP/HOST.EXE"},
      {"the DOS program open to others", "CPLAYER.EXE",
       [](const DosDoor& d, uid_t) { Mode(d.door + "/VGAP/CPLAYER.EXE", 0646); },
       "{door}/VGAP/CPLAYER.EXE"},
      {"the folder a link of another user", "HOST.EXE",
       [](const DosDoor& d, uid_t other) {
         fs::rename(d.door + "/VGAP", d.root + "/dos");
         fs::create_directory_symlink("../dos", d.door + "/VGAP");
         Owner(d.door + "/VGAP", other);
       },
       "{door}/VGAP"},
      {"a link of root's to the folder", "HOST.EXE",
       [](const DosDoor& d, uid_t) {
         fs::rename(d.door + "/VGAP", d.root + "/dos");
         fs::create_directory_symlink("../dos", d.door + "/VGAP");
       },
       ""},
      {"the door of another user", "HOST.EXE",
       [](const DosDoor& d, uid_t other) { Owner(d.door, other); }, "{door}"},
      {"a directory above open to all",
       "HOST.EXE",
       [](const DosDoor& d, uid_t) {
         fs::create_directory(d.root + "/open");
         Mode(d.root + "/open", 0777);
         fs::rename(d.door + "/VGAP", d.root + "/open/vgap");
       },
       "{root}/open",
       {"VGAP_DOS_DIR={root}/open/vgap"}},
      // Others may not rename or remove root's entries in a sticky one.
      {"a sticky directory above",
       "HOST.EXE",
       [](const DosDoor& d, uid_t) {
         fs::create_directory(d.root + "/sticky");
         Mode(d.root + "/sticky", 01777);
         fs::rename(d.door + "/VGAP", d.root + "/sticky/vgap");
       },
       "",
       {"VGAP_DOS_DIR={root}/sticky/vgap"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    DosDoor door;
    test.change(door, mal.uid);
    auto filled = [&door](std::string text) {
      for (const char* key : {"{door}", "{root}"}) {
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) {
          text.replace(at, 6, key[1] == 'd' ? door.door : door.root);
        }
      }
      return text;
    };
    std::vector<std::string> variables;
    for (const std::string& variable : test.variables) variables.push_back(filled(variable));
    std::vector<std::string> command = {door.door + "/" + test.program};
    command.push_back(std::string(test.program) == "HOST.EXE" ? door.door + "/GAME1" : "GAME1");
    ProgramRun run = door.Run(command, door.stubPath, variables);
    EXPECT_EQ(run.exitCode, 125);
    if (test.refused.empty()) {
      EXPECT_TRUE(FileExists(door.stub + "/dosbox.runs"));
      continue;
    }
    EXPECT_EQ(run.standardError,
              std::string(test.program) + ": " + filled(test.refused) + changeable);
    EXPECT_FALSE(FileExists(door.stub + "/dosbox.runs"));
  }
}

// A night of a door whose game 1 is due, its host alone.
std::string HostOnlyNight(const DosDoor& night) {
  WriteFile(night.door + "/KTDPGFS.DAT", Lines({"/"}));
  fs::remove(night.door + "/.dailyhost-journal");
  std::vector<std::string> launcher = StartWords(DAILYHOST_PATH);
  ProgramRun run = night.Run(launcher, kDosboxPath);
  return std::to_string(run.exitCode) + " " + run.standardOutput + run.standardError;
}

// Another user places a DOS program of his in the folder, the host's name
// given to it, and a night run by root would start it under DOSBox: the
// wrapper refuses it, each night, and it never runs.
TEST(DosboxNight, ADosProgramThatAnotherUserPlacedNeverRuns) {
  SKIP_WITHOUT_DOSBOX();
  if (geteuid() != 0) GTEST_SKIP() << "giving files to another user takes root";
  TestUser mal;
  DosDoor night;
  fs::copy_file(kEscapeProgram, night.door + "/VGAP/HOST.EXE",
                fs::copy_options::overwrite_existing);
  Owner(night.door + "/VGAP", mal.uid);
  Owner(night.door + "/VGAP/HOST.EXE", mal.uid);
  const std::string wrapper = ReadFile(night.door + "/HOST.EXE");
  constexpr int kTries = 3;
  int ran = 0;
  for (int i = 0; i < kTries; ++i) {
    EXPECT_EQ(HostOnlyNight(night),
              "75 HOST.EXE: " + night.door +
                  "/VGAP may be changed by a user other than root or root; DOSBox not started\n"
                  "GAME1: HOST.EXE ended with exit code 125.\n"
                  "GAME1: HOST.EXE did not advance the turn from 42.\n");
    if (ReadFile(night.door + "/HOST.EXE") != wrapper || FileExists(night.door + "/HOST.EXE.pwned"))
      ++ran;
  }
  EXPECT_EQ(ran, 0) << "of " << kTries;
}

// A DOS host that writes C:\HOST.EXE and C:\KTDPGFS.DAT, as one that
// reached the door would, to have its script run by the next night: C: is
// a folder of its own that holds the game alone, so nothing of the door
// changes, night after night. The same program given the door as C:, as
// the wrappers used to, replaces the door's HOST.EXE.
TEST(DosboxNight, ADosHostReachesNothingOfTheDoor) {
  SKIP_WITHOUT_DOSBOX();
  DosDoor night;
  fs::copy_file(kEscapeProgram, night.door + "/VGAP/HOST.EXE",
                fs::copy_options::overwrite_existing);
  const std::string wrapper = ReadFile(night.door + "/HOST.EXE");
  constexpr int kTries = 3;
  int reached = 0;
  for (int i = 0; i < kTries; ++i) {
    // No turn after the host: Error.Log is the same.
    EXPECT_EQ(HostOnlyNight(night), "75 GAME1: HOST.EXE did not advance the turn from 42.\n");
    if (ReadFile(night.door + "/HOST.EXE") != wrapper || FileExists(night.door + "/KTDPGFS.DAT") ||
        FileExists(night.door + "/HOST.EXE.pwned"))
      ++reached;
  }
  EXPECT_EQ(reached, 0) << "of " << kTries;
  EXPECT_EQ(ListTree(night.temporary), std::vector<std::string>{});

  // The door itself as C:.
  WriteFile(night.home + "/door.conf", "[autoexec]\nmount c " + night.door + "\nmount d " +
                                           night.door + "/VGAP\nC:\nD:\\HOST.EXE\nexit\n");
  ProgramRun run = night.Run({"dosbox", "-conf", night.home + "/door.conf", "-exit"}, kDosboxPath,
                             {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(ReadFile(night.door + "/HOST.EXE"), "#!/bin/sh\nid >\"$0.pwned\"\n")
      << run.standardOutput;
}

// The game's owner links its Error.Log to a file that only root may
// write, and a DOS host run by root would write through: run as the
// owner, DOSBox and its host cannot, night after night. Given to root, the
// same game's host writes through the link.
TEST(DosboxNight, TheGameOwnersLinksLeadTheDosHostNowhere) {
  SKIP_WITHOUT_DOSBOX();
  if (geteuid() != 0) GTEST_SKIP() << "giving files to another user takes root";
  TestUser vic;
  DosDoor night;
  Mode(night.temporary, 01777);
  fs::create_directory(night.root + "/secret");
  Mode(night.root + "/secret", 0700);
  const std::string victim = night.root + "/secret/victim";
  WriteFile(victim, "root's\n");
  fs::remove(night.door + "/GAME1/Error.Log");
  fs::create_symlink(victim, night.door + "/GAME1/Error.Log");
  Owner(night.door + "/GAME1/Error.Log", vic.uid);
  Owner(night.door + "/GAME1", vic.uid);
  constexpr int kTries = 2;
  int through = 0;
  for (int i = 0; i < kTries; ++i) {
    EXPECT_EQ(HostOnlyNight(night),
              "75 HOST.EXE: D:\\HOST.EXE ended with errorlevel 250\n"
              "GAME1: HOST.EXE ended with exit code 250.\n");
    if (ReadFile(victim) != "root's\n") ++through;
  }
  EXPECT_EQ(through, 0) << "of " << kTries;
  // The host ran, as the game's owner: its note is his.
  struct stat note;
  ASSERT_EQ(stat((night.door + "/GAME1/ARGS.TXT").c_str(), &note), 0);
  EXPECT_EQ(note.st_uid, vic.uid);

  Owner(night.door + "/GAME1/Error.Log", 0);
  Owner(night.door + "/GAME1", 0);
  HostOnlyNight(night);
  EXPECT_NE(ReadFile(victim), "root's\n");
}

}  // namespace
