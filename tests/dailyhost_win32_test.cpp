// dailyhost on Windows: the command lines the programs get, paths in any
// characters, the root of a drive, the lock under another spelling of the
// directory, the error mode and standard handles of the started
// programs, and the examples' batch file and the quick start run by
// cmd.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/launcher_fixture.h"
#include "tests/support/process_runner.h"

namespace {

// The computer player's tail is its command line as it stands, cut to 126
// bytes, rounded down to a whole UTF-8 character; the host's directory is
// one argument, quoted when it holds a blank. Each program's path is quoted as the run-time's rule
// for program names needs it.
TEST(DailyHostOnWindows, CommandLinesAreThePathABlankAndTheTail) {
  struct Case {
    const char* doorName;
    std::string configLine;
    std::string computerPlayerTail;
  } cases[] = {
      {"door", "1 BOTS.CFG", "1 BOTS.CFG"},
      {"door", "", ""},
      {"door", "  \"quoted words\"\tand\\ back\\\\slashes \"",
       "  \"quoted words\"\tand\\ back\\\\slashes \""},
      {"door", std::string(130, 'x'), std::string(126, 'x')},
      // Cut on a whole UTF-8 character: 2, 3 and 4 bytes across the cut.
      {"door", std::string(125, 'x') + "\xd0\x96\xd0\x96", std::string(125, 'x')},
      {"door", std::string(124, 'x') + "\xd0\x96\xd0\x96", std::string(124, 'x') + "\xd0\x96"},
      {"door", std::string(124, 'x') + "\xe5\xa4\x9c!", std::string(124, 'x')},
      {"door", std::string(123, 'x') + "\xf0\x9f\x8c\x8d", std::string(123, 'x')},
      {"night door", "A B", "A B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doorName + (" " + c.configLine));
    Door door(c.doorName);
    door.FakePrograms();
    door.Games(1, {c.configLine}, {"1111111"});
    ASSERT_EQ(door.Run().exitCode, 0);
    bool blank = std::string(c.doorName).find(' ') != std::string::npos;
    auto quoted = [blank](const std::string& path) { return blank ? "\"" + path + "\"" : path; };
    EXPECT_EQ(ReadFile(door.Outside("commandlines.log")),
              quoted(door.In("CPLAYER.EXE")) + " " + c.computerPlayerTail + "\n" +
                  quoted(door.In("HOST.EXE")) + " " + quoted(door.In("GAME1")) + "\n");
  }
}

// The launcher's own arguments are read by the DOS rule from the UTF-16
// command line: a --log path in quotes, whole or only its value, with a
// blank and characters no ANSI code page spells all of.
TEST(DailyHostOnWindows, LogPathInQuotes) {
  const std::string logDir = "Nacht Logs \xe5\xa4\x9c";
  for (const char* form : {"--log=\"%\"", "\"--log=%\""}) {
    SCOPED_TRACE(form);
    Door door;
    door.FakePrograms();
    door.Games(1, {"A"}, {"1111111"});
    ASSERT_TRUE(std::filesystem::create_directory(PathOf(door.Outside(logDir))));
    std::string argument = form;
    argument.replace(argument.find('%'), 1, door.Outside(logDir) + "\\night.log");
    ExpectSame(door.Run({.arguments = {argument}}),
               {0, "", "", door.ComputerPlayerStart({"A"}) + door.HostStart(1), false});
    EXPECT_NE(ReadFileIfAny(door.Outside(logDir) + "\\night.log"), "");
  }
}

// The log is added to only where it has one name: through a hard link the
// lines would land in the other file. A device is no log.
TEST(DailyHostOnWindows, ALogThatIsAHardLinkOrADeviceIsNotOpened) {
  Door door;
  door.FakePrograms();
  const std::string other = door.Outside("other.txt");
  const std::string log = door.Outside("night.log");
  WriteFile(other, "another file\r\n");
  ASSERT_TRUE(CreateHardLinkW(PathOf(log).c_str(), PathOf(other).c_str(), nullptr));
  struct Case {
    std::string log;
    std::string reason;
  } cases[] = {{log, "Hard link"}, {"COM1", "Reserved device name"}, {"NUL", "Not a regular file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    door.Games(1, {"A"}, {"1111111"});
    ExpectSame(
        door.Run({.arguments = {"--log=" + c.log}}),
        {1, "Could not open the log file.\n  " + c.log + ": " + c.reason + "\n", "", "", true});
  }
  EXPECT_EQ(ReadFile(other), "another file\r\n");
}

// Paths are UTF-8 inside the launcher and UTF-16 at the system: a door
// whose name the ANSI code page cannot spell works as any other.
TEST(DailyHostOnWindows, DoorNamedInAnyCharacters) {
  ExpectRunToday(
      [](Door& door, int) {
        door.FakePrograms();
        door.Games(1, {"A"}, {"1111111"});
        return Observed{0, "", "", door.ComputerPlayerStart({"A"}) + door.HostStart(1), false};
      },
      "T\xc3\xbcr \xce\xbd\xcf\x8d\xcf\x87\xcf\x84\xce\xb1 \xe5\xa4\x9c");
}

// At the root of a drive the current directory ends in its backslash, and
// every name formed from it holds two in a row. The drive is one whose root
// the test may fill: DAILYHOST_TEST_DRIVE names it ("R:").
TEST(DailyHostOnWindows, AtTheRootOfADriveNamesHoldTwoBackslashes) {
  const char* drive = std::getenv("DAILYHOST_TEST_DRIVE");
  if (drive == nullptr || *drive == '\0')
    GTEST_SKIP() << "DAILYHOST_TEST_DRIVE names no scratch drive";
  std::string root = std::string(drive) + "\\";
  Door door("", root);
  door.FakePrograms();
  door.Games(1, {"A"}, {"1111111"});
  std::string doubled = root + "\\";
  ExpectSame(door.Run(), {0, "", "",
                          doubled + "CPLAYER.EXE in " + root + ": [A]\n" + doubled +
                              "HOST.EXE in " + root + ": [" + doubled + "GAME1]\n",
                          false});
}

std::string OtherLetterCase(const std::string& path) {
  std::string other = path;
  for (char& c : other) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return other;
}

TEST(DailyHostOnWindows, SecondLauncherUnderAnotherSpellingOfTheDirectoryStartsNothing) {
  ExpectSecondLauncherStartsNothing([](const Door& door) {
    LaunchOptions elsewhere;
    elsewhere.directory = OtherLetterCase(door.Dir());
    return elsewhere;
  });
}

// Whatever error mode the launcher was given, as a scheduler may give one
// that hides a crashed program's dialog, its programs start with the
// system's default.
TEST(DailyHostOnWindows, StartedProgramsGetTheDefaultErrorMode) {
  Door door;
  door.FakePrograms();
  WriteFile(door.Outside("HOST.EXE.behaviour"), "probe probe\n");
  door.Games(1, {"/"}, {"1111111"});
  LaunchOptions inherited;
  inherited.errorMode = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;
  ExpectSame(door.Run(inherited), {0, "", "", door.HostStart(1), false});
  EXPECT_EQ(ReadFile(door.Outside("probe")), "error mode 0\n");
}

// Started without standard handles, the launcher gives its programs the
// null device in their place.
TEST(DailyHostOnWindows, StartedWithoutStandardHandlesGivesItsProgramsTheNullDevice) {
  Door door;
  door.FakePrograms();
  WriteFile(door.Outside("HOST.EXE.behaviour"), "handles probe\n");
  door.Games(1, {"/"}, {"1111111"});
  ExpectSame(door.Run({.closedStandardStreams = true}), {0, "", "", door.HostStart(1), false});
  EXPECT_EQ(ReadFile(door.Outside("probe")), "handles char char char\n");
}

// The list the run took, held open by another program that does not let
// it be deleted: the final delete reports the sharing violation.
TEST(DailyHostOnWindows, AListHeldByAnotherProgramEndsWithRuntimeError32) {
  Door door;
  door.FakeProgram("CPLAYER.EXE");
  door.FakeProgram("HOST.EXE", {.startedMark = "host-started", .waitFor = "release"});
  door.Games(1, {"A"}, {"1111111"});
  Door::Launch night = door.Start();
  ASSERT_TRUE(AppearsWithin(door.Outside("host-started"), 10));
  HANDLE holder =
      CreateFileW(PathOf(door.In(".dailyhost-pending")).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(holder, INVALID_HANDLE_VALUE);
  WriteFile(door.Outside("release"), "\n");
  Observed ended = door.Finish(night);
  CloseHandle(holder);
  ExpectSame(ended, {32, "", "Runtime error 032 at KTDPGFS.DAT.\n",
                     door.ComputerPlayerStart({"A"}) + door.HostStart(1), false});
}

// A file of the door, or the log, that another program holds open without
// sharing it: the file's message and a detail line that names the other
// program; nothing is started and the list stays.
TEST(DailyHostOnWindows, FilesHeldByAnotherProgramAreInUse) {
  struct Case {
    const char* file;  // in the door, or next to it for the log
    std::string message;
  } cases[] = {
      {"KTDDOOR.CFG", "Could not find the KTD Config File to get Information.\n"},
      {"KTDPGFS.DAT",
       "Could not find the KTD Game Config File to get Information.\n"
       "Log into the HKTD! Door to update or create it...\n"},
      {"GAMENAME.CFG",
       "Could not find the KTD GameName File to get Information.\n"
       "Log into the HKTD! Door to update or create it...\n"},
      {".dailyhost-journal", "Could not read the launcher's journal.\n"},
      {".dailyhost-lock", "Could not lock the door directory.\n"},
      {"night.log", "Could not open the log file.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Door door;
    door.FakePrograms();
    door.Games(1, {"A"}, {"1111111"});
    const bool log = std::string(c.file) == "night.log";
    const std::string path = log ? door.Outside(c.file) : door.In(c.file);
    if (!std::filesystem::exists(PathOf(path))) WriteFile(path, "");
    HANDLE holder = CreateFileW(PathOf(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Observed run = door.Run({.arguments = {"--log=" + door.Outside("night.log")}});
    CloseHandle(holder);
    ExpectSame(run, {1, c.message + "  " + path + ": In use by another program\n", "", "", true});
  }
}

// Whether every line of a --log file begins with its local time,
// "2026-12-22T03:30:00+01:00 ", and ends in CR LF.
bool EveryLineDated(const std::string& log) {
  const std::string form = "dddd-dd-ddTdd:dd:dd+dd:dd ";
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find("\r\n", at);
    if (end == std::string::npos || end - at < form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
      char c = log[at + i];
      bool fits = form[i] == 'd'   ? c >= '0' && c <= '9'
                  : form[i] == '+' ? c == '+' || c == '-'
                                   : c == form[i];
      if (!fits) return false;
    }
    at = end + 2;
  }
  return !log.empty();
}

// The examples' NIGHTLY.BAT, run by cmd.exe with its three folders made
// this test's, each with a blank in its name: dailyhost's --log gets a
// dated line for every event, and NIGHTLY.OUT what both programs write on
// standard output and on standard error, in order, with the batch file's
// own lines; the door's overview follows the boards. It ends with
// dailyhost's exit code when that is not 0, else with the first failed
// board's. Every game is due every day; the door's
// host advances no turn, which dailyhost says on standard error, and
// rankvold's progress lines are on standard error.
TEST(DailyHostOnWindows, TheExamplesNightlyBatchFileTellsHowTheNightWent) {
  enum class Night { kHostAdvancesNoTurn, kHostFails, kListReadOnly, kGamesWithoutErrorLog };
  const struct Case {
    const char* name;
    Night night;
    bool logFolder;  // whether the log folder is there before
    int exitCode;
    std::string out;  // NIGHTLY.OUT, the game directories as %1, %2
    std::string end;  // the --log's last line, after its time, with its CR LF
  } cases[] = {
      {"a host that fails", Night::kHostFails, true, 75,
       "GAME1: HOST.EXE ended with exit code 7.\r\n"
       "GAME1: HOST.EXE did not advance the turn from 45.\r\n"
       "GAME2: HOST.EXE ended with exit code 7.\r\n"
       "GAME2: HOST.EXE did not advance the turn from 12.\r\n"
       "dailyhost ended with exit code 75.\r\n"
       "\r\nProcessing.. Please wait..\r\n"
       "\r\nProcessing.. Please wait..\r\n"
       "\r\nProcessing.. Please wait..\r\n",
       "end: exit code 75; 2 games due, 0 hosted, 2 failed; 2 programs failed\r\n"},
      {"no log folder", Night::kHostAdvancesNoTurn, false, 75,
       "GAME1: HOST.EXE did not advance the turn from 45.\r\n"
       "GAME2: HOST.EXE did not advance the turn from 12.\r\n"
       "dailyhost ended with exit code 75.\r\n"
       "\r\nProcessing.. Please wait..\r\n"
       "\r\nProcessing.. Please wait..\r\n"
       "\r\nProcessing.. Please wait..\r\n",
       "end: exit code 75; 2 games due, 0 hosted, 2 failed; 2 programs failed\r\n"},
      // The last step fails with a run-time error on standard output.
      {"a read-only list", Night::kListReadOnly, true, 5,
       "GAME1: HOST.EXE did not advance the turn from 45.\r\n"
       "GAME2: HOST.EXE did not advance the turn from 12.\r\n"
       "Runtime error 005 at KTDPGFS.DAT.\r\n"
       "dailyhost ended with exit code 5.\r\n"
       "\r\nProcessing.. Please wait..\r\n"
       "\r\nProcessing.. Please wait..\r\n"
       "\r\nProcessing.. Please wait..\r\n",
       "end: exit code 5 (Runtime error 005 at KTDPGFS.DAT.); 2 games due, 0 hosted, 2 failed; 2 "
       "programs failed\r\n"},
      // A turn that cannot be read fails no host, and both boards.
      {"boards that fail", Night::kGamesWithoutErrorLog, true, 1,
       "\r\nProcessing.. Please wait..\r\n"
       "Could not find the Turn Log to get Turn Number.\r\n"
       "  %1\\Error.Log: File not found\r\n"
       "GAME1: the ANSI board ended with exit code 1.\r\n"
       "\r\nProcessing.. Please wait..\r\n"
       "Could not find the Turn Log to get Turn Number.\r\n"
       "  %2\\Error.Log: File not found\r\n"
       "GAME2: the ANSI board ended with exit code 1.\r\n"
       // The overview keeps both games' rows and ends well.
       "\r\nProcessing.. Please wait..\r\n"
       "GAME1: no logs yet\r\n"
       "  %1\\Error.Log: File not found\r\n"
       "GAME2: no logs yet\r\n"
       "  %2\\Error.Log: File not found\r\n",
       "end: exit code 0; 2 games due, 2 hosted, 0 failed; 0 programs failed\r\n"},
  };
  const std::string data = BOARD_DATA_DIR;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Door door("Night Door");
    door.FakeProgram("CPLAYER.EXE");
    door.FakeProgram("HOST.EXE", {.exitCode = c.night == Night::kHostFails ? 7 : 0});
    door.Write("KTDDOOR.CFG", DoorConfigFor(2));
    door.Write("KTDPGFS.DAT", Lines({"/", "/"}), c.night == Night::kListReadOnly ? 0444 : 0644);
    door.Write("GAMENAME.CFG", Lines({"1111111", "1111111"}));
    // Each game's log set, and the title its expected board has.
    const struct {
      std::string dir, set, title;
    } games[] = {{"GAME1", "four", "VGA Planets Game 1 "},
                 {"GAME2", "names", "VGA Planets Game 3 "}};
    for (const auto& game : games) {
      door.MakeDir(game.dir);
      door.Install(game.dir + "\\Score.Log", data + "/logs/" + game.set + "/Score.Log");
      if (c.night != Night::kGamesWithoutErrorLog)
        door.Install(game.dir + "\\Error.Log", data + "/logs/" + game.set + "/Error.Log");
    }
    const std::string bin = door.Outside("BBS Bin"), logs = door.Outside("BBS Logs");
    std::filesystem::create_directory(PathOf(bin));
    if (c.logFolder) std::filesystem::create_directory(PathOf(logs));
    std::filesystem::copy_file(PathOf(DAILYHOST_PATH), PathOf(bin + "\\dailyhost.exe"));
    std::filesystem::copy_file(PathOf(RANKVOLD_PATH), PathOf(bin + "\\rankvold.exe"));

    std::string batch = ReadFile(EXAMPLES_DIR "/windows/NIGHTLY.BAT");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"C:\\BBS\\DOORS\\HKTD", door.Dir()},
          {"C:\\BBS\\BIN", bin},
          {"C:\\BBS\\LOGS", logs}}) {
      ASSERT_NE(batch.find(from), std::string::npos) << from;
      for (std::size_t at = batch.find(from); at != std::string::npos;
           at = batch.find(from, at + to.size()))
        batch.replace(at, from.size(), to);
    }
    ASSERT_EQ(batch.find("C:\\BBS"), std::string::npos) << batch;
    WriteFile(door.Outside("NIGHTLY.BAT"), batch);

    // Started outside the door; the fake programs' notes go next to it.
    SetEnvironmentVariableW(L"DOOR_NOTES", PathOf(door.Root()).c_str());
    const char* shell = std::getenv("ComSpec");
    ProgramRun run =
        RunProgram(shell != nullptr ? shell : "C:\\windows\\system32\\cmd.exe",
                   {"/c", "NIGHTLY.BAT"}, {.workingDirectory = door.Root(), .timeoutSeconds = 60});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.standardOutput + run.standardError, "");
    EXPECT_EQ(ListTree(logs), (std::vector<std::string>{"DAILYHOST.LOG", "NIGHTLY.OUT"}));
    std::string out = c.out;
    for (const auto& [mark, game] :
         {std::pair<std::string, std::string>{"%1", "GAME1"}, {"%2", "GAME2"}}) {
      const std::string path = door.In(game);
      for (std::size_t at = out.find(mark); at != std::string::npos;
           at = out.find(mark, at + path.size()))
        out.replace(at, mark.size(), path);
    }
    EXPECT_EQ(ReadFileIfAny(logs + "\\NIGHTLY.OUT"), out);
    std::string log = ReadFileIfAny(logs + "\\DAILYHOST.LOG");
    EXPECT_TRUE(EveryLineDated(log)) << log;
    EXPECT_TRUE(log.size() > c.end.size() && log.substr(log.size() - c.end.size()) == c.end) << log;
    // The hosts ran in the door: cd /d made it the current directory. Each
    // game was backed up first.
    EXPECT_EQ(ReadFileIfAny(door.Outside("starts.log")), door.HostStart(1) + door.HostStart(2));
    EXPECT_TRUE(door.Exists("BACKUP\\GAME1"));
    EXPECT_TRUE(door.Exists("BACKUP\\GAME2"));
    EXPECT_EQ(door.Exists("KTDPGFS.DAT"), c.night == Night::kListReadOnly);
    // Each board is its set's, with the game's own number in the title.
    for (std::size_t i = 0; i < std::size(games); ++i) {
      SCOPED_TRACE(games[i].dir);
      if (c.night == Night::kGamesWithoutErrorLog) {
        EXPECT_FALSE(door.Exists(games[i].dir + "\\Rankvold.ANS"));
        continue;
      }
      std::string expected = ReadFile(data + "/expected/" + games[i].set + ".ans");
      ASSERT_NE(expected.find(games[i].title), std::string::npos);
      ASSERT_EQ(expected.find(games[i].title), expected.rfind(games[i].title));
      expected.replace(expected.find(games[i].title), games[i].title.size(),
                       "VGA Planets Game " + std::to_string(i + 1) + " ");
      EXPECT_EQ(ReadFileIfAny(door.In(games[i].dir + "\\Rankvold.ANS")), expected);
    }
  }
}

// The quick start of docs/windows.md, its lines run by cmd.exe as a batch
// file with the folder it names made this test's: the installed programs
// in bin\, the sample door built for Windows beside the examples. The
// sample door's programs only say what they would do; its second game is
// due on Saturday and Sunday.
TEST(DailyHostOnWindows, TheQuickStartRunsTheSampleDoor) {
  std::istringstream document(ReadFile(EXAMPLES_DIR "/../docs/windows.md"));
  std::string shown;
  bool inSection = false, inBlock = false;
  for (std::string line; std::getline(document, line);) {
    if (inBlock) {
      inBlock = line != "```";
      if (inBlock) shown += line + "\r\n";
    } else if (line.rfind("## ", 0) == 0) {
      inSection = line == "## Quick start";
    } else if (inSection && line == "```bat" && shown.empty()) {
      inBlock = true;
    }
  }
  ASSERT_NE(shown, "") << "the quick start's commands in docs/windows.md";

  TemporaryDirectory scratch;
  std::string root = scratch.path();
  for (char& c : root) c = c == '/' ? '\\' : c;
  ASSERT_EQ(root.find(' '), std::string::npos) << root;
  const std::string installed = root + "\\RANKVOLD", temp = root + "\\TEMP";
  namespace fs = std::filesystem;
  fs::create_directories(PathOf(installed + "\\bin"));
  fs::create_directories(PathOf(installed + "\\share\\doc\\rankvold\\examples"));
  fs::create_directory(PathOf(temp));
  fs::copy_file(PathOf(DAILYHOST_PATH), PathOf(installed + "\\bin\\dailyhost.exe"));
  fs::copy_file(PathOf(RANKVOLD_PATH), PathOf(installed + "\\bin\\rankvold.exe"));
  fs::copy(PathOf(SAMPLE_DOOR_DIR), PathOf(installed + "\\share\\doc\\rankvold\\examples\\door"),
           fs::copy_options::recursive);
  std::string batch = shown;
  const std::string named = "C:\\BBS\\RANKVOLD";
  ASSERT_NE(batch.find(named), std::string::npos);
  for (std::size_t at = batch.find(named); at != std::string::npos;
       at = batch.find(named, at + installed.size()))
    batch.replace(at, named.size(), installed);
  ASSERT_EQ(batch.find("C:\\BBS"), std::string::npos) << batch;
  WriteFile(root + "\\QUICK.BAT", batch);

  // %TEMP% is the test's own while the commands run.
  wchar_t saved[32768];
  DWORD savedLength = GetEnvironmentVariableW(L"TEMP", saved, 32768);
  SetEnvironmentVariableW(L"TEMP", PathOf(temp).c_str());
  const int today = Today();
  const char* shell = std::getenv("ComSpec");
  ProgramRun run =
      RunProgram(shell != nullptr ? shell : "C:\\windows\\system32\\cmd.exe",
                 {"/q", "/c", "QUICK.BAT"}, {.workingDirectory = root, .timeoutSeconds = 60});
  SetEnvironmentVariableW(L"TEMP", savedLength > 0 && savedLength < 32768 ? saved : nullptr);
  if (Today() != today) GTEST_SKIP() << "the day turned during the run";

  const char* const days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                              "Thursday", "Friday", "Saturday"};
  const std::string day = days[today], door = temp + "\\door";
  const bool weekend = today == 0 || today == 6;
  EXPECT_EQ(run.exitCode, 0);
  // xcopy's count, in the letter case of the system's own xcopy.
  std::string output = run.standardOutput;
  const std::string copied = "9 file(s) copied\r\n";
  ASSERT_GE(output.size(), copied.size()) << output;
  for (std::size_t i = 0; i < copied.size(); ++i)
    output[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(output[i])));
  EXPECT_EQ(output, copied +
                        // dailyhost --dry-run
                        "GAME1: due on " + day + ": \"" + door +
                        "\\CPLAYER.EXE\" \"GAME1 3 7 11\", then \"" + door + "\\HOST.EXE\" \"" +
                        door + "\\GAME1\"\r\n" +
                        (weekend ? "GAME2: due on " + day + ": \"" + door + "\\HOST.EXE\" \"" +
                                       door + "\\GAME2\"\r\n"
                                 : "GAME2: not due on " + day + "\r\n") +
                        // dir /b GAME1 BACKUP\GAME1
                        "Error.Log\r\nRankvold.ANS\r\nScore.Log\r\nturn-0042\r\n");
  EXPECT_EQ(run.standardError,
            "CPLAYER.EXE: the computer player would now move for: GAME1 3 7 11\r\n"
            "HOST.EXE: the host would now process the turn in " +
                door + "\\GAME1\r\n" + "GAME1: HOST.EXE did not advance the turn from 42.\r\n" +
                (weekend ? "HOST.EXE: the host would now process the turn in " + door +
                               "\\GAME2\r\nGAME2: HOST.EXE did not advance the turn from 42.\r\n"
                         : std::string("No processing today...\r\n")) +
                "\r\nProcessing.. Please wait..\r\n");
  EXPECT_EQ(ReadFileIfAny(door + "\\GAME1\\Rankvold.ANS"),
            ReadFile(EXAMPLES_DIR "/boards/Rankvold.ANS"));
  std::string log = ReadFileIfAny(door + "\\night.log");
  const std::string end = "end: exit code 75; ";
  EXPECT_NE(log.find(end), std::string::npos) << log;
}

// The backup on Windows: the game's files, not its folders, copied with
// their attributes and times before the host starts, named by the turn; the
// next night's copy of that name replaces it.
TEST(DailyHostOnWindows, BackupKeepsTheFilesAttributesAndTimes) {
  Door door;
  door.FakePrograms();
  door.MakeDir("GAME1");
  door.MakeDir("GAME1\\old");
  door.Write("GAME1\\Error.Log",
             Lines({"Host run started", "Checking player files", "All turn files received",
                    "Processing turn: 41", "Host run complete"}));
  door.Write("GAME1\\PLAYER1.TRN", "turn file", 0444);
  const std::wstring turnFile = PathOf(door.In("GAME1\\PLAYER1.TRN")).wstring();
  ASSERT_TRUE(
      SetFileAttributesW(turnFile.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  WIN32_FILE_ATTRIBUTE_DATA original;
  ASSERT_TRUE(GetFileAttributesExW(turnFile.c_str(), GetFileExInfoStandard, &original));
  for (const char* scores : {"first\r\n", "second\r\n"}) {
    SCOPED_TRACE(scores);
    door.Write("GAME1\\Score.Log", scores);
    std::filesystem::remove(PathOf(door.In(".dailyhost-journal")));
    door.Games(1, {"/"}, {"1111111"});
    Observed run = door.Run({.arguments = {"--backup=2"}});
    // The stand-in host leaves the turn as it was.
    EXPECT_EQ(run.exitCode, 75);
    EXPECT_EQ(run.console, "GAME1: HOST.EXE did not advance the turn from 41.\r\n");
  }
  const std::string copy = door.In("BACKUP\\GAME1\\turn-0041");
  EXPECT_EQ(ListTree(door.In("BACKUP")),
            (std::vector<std::string>{"GAME1", "GAME1/turn-0041", "GAME1/turn-0041/Error.Log",
                                      "GAME1/turn-0041/PLAYER1.TRN", "GAME1/turn-0041/Score.Log"}));
  EXPECT_EQ(ReadFile(copy + "\\Score.Log"), "second\r\n");
  EXPECT_EQ(ReadFile(copy + "\\PLAYER1.TRN"), "turn file");
  WIN32_FILE_ATTRIBUTE_DATA copied;
  ASSERT_TRUE(GetFileAttributesExW(PathOf(copy + "\\PLAYER1.TRN").wstring().c_str(),
                                   GetFileExInfoStandard, &copied));
  EXPECT_EQ(copied.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(CompareFileTime(&copied.ftLastWriteTime, &original.ftLastWriteTime), 0);
}

// What a program started and left running ends with its step: the job
// holds it, and is ended while it still shows a process. The log and the
// console say so.
TEST(DailyHostOnWindows, WhatAProgramLeftRunningIsEndedWithItsJob) {
  Door door;
  door.FakeProgram("CPLAYER.EXE");
  door.FakeProgram("HOST.EXE", {.leaves = "lingering"});
  door.Games(1, {"/"}, {"1111111"});
  const std::string log = door.Outside("night.log");
  Observed run = door.Run({.arguments = {"--log=" + log}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.console, "GAME1: HOST.EXE left 1 process; it was killed.\r\n");
  EXPECT_NE(ReadFile(log).find(" GAME1: HOST.EXE left 1 process, killed\r\n"), std::string::npos)
      << ReadFile(log);
  std::string lines = ReadFileIfAny(door.Outside("lingering"));
  Sleep(500);
  EXPECT_EQ(ReadFileIfAny(door.Outside("lingering")), lines);
}

// A backup that fails because another program holds a game file without
// sharing it: none of that game's programs start, the list stays whole for
// the next run, and that run, the file free again, hosts the game.
TEST(DailyHostOnWindows, AFailedBackupKeepsTheListForTheNextRun) {
  Door door;
  door.FakePrograms();
  door.MakeDir("GAME1");
  door.Write("GAME1\\SHIP.DAT", "ships");
  door.Games(1, {"/"}, {"1111111"});
  const std::string list = ReadFile(door.In("KTDPGFS.DAT"));
  HANDLE holder = CreateFileW(PathOf(door.In("GAME1\\SHIP.DAT")).c_str(),
                              GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  Observed run = door.Run({.arguments = {"--backup=1"}});
  CloseHandle(holder);
  EXPECT_EQ(run.exitCode, 75);
  EXPECT_EQ(run.starts, "");
  EXPECT_EQ(ReadFileIfAny(door.In(".dailyhost-pending")), list);
  run = door.Run({.arguments = {"--backup=1"}});
  EXPECT_EQ(run.exitCode, 0) << run.console;
  EXPECT_EQ(run.starts, door.HostStart(1));
  EXPECT_FALSE(door.Exists(".dailyhost-pending"));
}

}  // namespace
