// The built dailyhost, run in temporary door directories with fake
// CPLAYER.EXE and HOST.EXE that record each start. Console lines and
// recorded starts are compared whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/launcher_fixture.h"
#include "tests/support/process_runner.h"

namespace {

// The expected texts are compared whole with what the run prints, so each constant carries its own
// line ends. The three messages about missing files are message heads: AboutFile adds the line
// with the path and the reason.
const std::string kConfigMissing = "Could not find the KTD Config File to get Information.\n";
const std::string kGameConfigMissing =
    "Could not find the KTD Game Config File to get Information.\n"
    "Log into the HKTD! Door to update or create it...\n";
const std::string kGameNameMissing =
    "Could not find the KTD GameName File to get Information.\n"
    "Log into the HKTD! Door to update or create it...\n";
const std::string kNotDue = "No processing today...\n";

// A message about a door file, and its detail line.
std::string AboutFile(const std::string& message, const Door& door, const std::string& name,
                      const std::string& reason = "File not found") {
  // The message must already end in a newline, because the detail line starts straight after it
  // with two blanks. The path depends on the temporary directory, so the text can be built only
  // once the Door exists.
  return message + "  " + door.In(name) + ": " + reason + "\n";
}
const std::string kRunInProgress = "Another dailyhost run is in progress.\n";

// googletest puts this name into the full test name, so a case name must be unique within its
// suite and made of letters and digits, without blanks.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& p) {
  return p.param.name;
}

// Test names say the case; its bytes would say nothing.
template <typename Case>
void PrintCase(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Lists of 40 games, every one due every day, host only.
void FortyDueGames(const Door& door) {
  // The lists are longer than the largest count the config cases expect, 30, so the number of
  // starts shows the count taken from KTDDOOR.CFG and not the end of a list. A game past the end
  // of the names would not be due and would print a line of its own.
  std::vector<std::string> config;
  std::vector<std::string> names;
  for (int game = 1; game <= 40; ++game) {
    config.push_back("/");
    names.push_back("Game " + std::to_string(game) + " 1111111");
  }
  door.Write("KTDPGFS.DAT", Lines(config));
  door.Write("GAMENAME.CFG", Lines(names));
}

// Starts are joined in game order, as the runs are compared in sequence. With 0 games the result
// is empty, which is what the cases that stop early expect.
std::string HostsUpTo(const Door& door, int games) {
  std::string starts;
  for (int game = 1; game <= games; ++game) starts += door.HostStart(game);
  return starts;
}

// One content of KTDDOOR.CFG and the whole outcome it must lead to. When present is false the file
// is not written and bytes is ignored; console then holds just the message head, and the test adds
// the detail line with the door's path.
struct ConfigCase {
  const char* name;
  bool present;
  std::string bytes;
  int exitCode;
  std::string console;
  std::string report;
  int gamesRun;
};

// googletest finds PrintTo by the type of its argument, so each case struct needs an overload of
// its own beside it; the PrintCase template would not be found under that name.
void PrintTo(const ConfigCase& c, std::ostream* os) { PrintCase(c, os); }

class DoorConfigRun : public testing::TestWithParam<ConfigCase> {};

TEST_P(DoorConfigRun, DecidesHowManyGamesRun) {
  const ConfigCase& c = GetParam();
  Door door;
  door.FakePrograms();
  FortyDueGames(door);
  if (c.present) door.Write("KTDDOOR.CFG", c.bytes);
  // A run that ends with 0 deletes KTDPGFS.DAT, and one that stops at KTDDOOR.CFG leaves it. The
  // last member of Observed tells whether the file is still there, hence the negation below.
  bool completes = c.exitCode == 0;
  std::string console = c.present ? c.console : AboutFile(c.console, door, "KTDDOOR.CFG");
  ExpectSame(door.Run(), {c.exitCode, console, c.report, HostsUpTo(door, c.gamesRun), !completes});
}

INSTANTIATE_TEST_SUITE_P(
    DailyHost, DoorConfigRun,
    testing::Values(
        ConfigCase{"Missing", false, "", 1, kConfigMissing, "", 0},
        ConfigCase{"MalformedNumber", true, DoorConfigWithLine3("12games"), 106, "",
                   "Runtime error 106 at KTDDOOR.CFG line 3.\n", 0},
        ConfigCase{"EmptyLine3ShiftsATextIntoANumber", true,
                   Lines({"1", "ABCD", "", "7", "XYZ", "6", "7", "E", "N", "T"}), 106, "",
                   "Runtime error 106 at KTDDOOR.CFG line 5.\n", 0},
        ConfigCase{"FortyFiveRunThirty", true, DoorConfigFor(45), 0, "", "", 30},
        ConfigCase{"Seven", true, DoorConfigFor(7), 0, "", "", 7},
        ConfigCase{"Zero", true, DoorConfigFor(0), 0, "", "", 0},
        ConfigCase{"Negative", true, DoorConfigFor(-3), 0, "", "", 0},
        ConfigCase{"Hexadecimal", true, DoorConfigWithLine3(" $0C "), 0, "", "", 12},
        ConfigCase{"WordAfterTheNumber", true, DoorConfigWithLine3("2 games"), 0, "", "", 2},
        ConfigCase{"WrapsTo16Bits", true, DoorConfigWithLine3("65538"), 0, "", "", 2},
        ConfigCase{"Empty", true, "", 0, "", "", 0},
        // Saved by a Unix editor: its lines end in LF alone.
        ConfigCase{"LineFeedsAlone", true, "1\nABCD\n12\n4\nXYZ\n6\n7\nE\nN\nT\n", 0, "", "", 12}),
    CaseName<ConfigCase>);

// A count of 0 does not skip opening the lists: the run still stops with 1 at the absent
// GAMENAME.CFG, and KTDPGFS.DAT stays.
TEST(DailyHost, NoGamesStillNeedsBothLists) {
  Door door;
  door.FakePrograms();
  door.Write("KTDDOOR.CFG", DoorConfigFor(0));
  door.Write("KTDPGFS.DAT", Lines({"1"}));
  ExpectSame(door.Run(), {1, AboutFile(kGameNameMissing, door, "GAMENAME.CFG"), "", "", true});
}

TEST(DailyHost, WeekMasksDecideWhichGamesRun) {
  // The callback both fills the door and returns what the run must show, worked out from the
  // weekday it is given, so the test holds on whichever day it runs. Days count from 0 for Sunday
  // to 6 for Saturday.
  ExpectRunToday([](Door& door, int today) {
    door.FakePrograms();
    bool saturday = today == 6;
    // due and computerPlayer are written out by hand for each line rather than computed, so the
    // test does not repeat the launcher's own rule.
    struct Game {
      std::string nameLine;
      std::string configLine;
      bool due;
      std::vector<std::string> computerPlayer;  // empty: host only
    };
    // The last seven characters of a name line are the flags, Sunday first, and a game is due when
    // today's flag is "1"; a "Y" or a blank there does not count. On a Wednesday, today is 3:
    // "0001" has its "1" at index 3 and is due, while "111" ends at index 2 and is not. In "Eta
    // 111111 " the flags are "111111 ", so index 6, Saturday, is the blank.
    const std::vector<Game> games = {
        {"Alpha 1111111", "1 ALPHA", true, {"1", "ALPHA"}},
        {"Beta 0000000", "2 BETA", false, {}},
        // A "/" that is not last has no effect.
        {"Gamma " + OnlyOn(today), "3/GAMMA", true, {"3/GAMMA"}},
        {"Delta " + AllBut(today), "4", false, {}},
        // Only the last seven characters count.
        {"1111111" + AllBut(today), "5", false, {}},
        // A line ending in "/": the host alone.
        {OnlyOn(today), "6 ends/", true, {}},
        // A blank at the end is the Saturday flag.
        {"Eta 111111 ", "7", !saturday, {"7"}},
        // Shorter than seven: counted from Sunday on ...
        {std::string(static_cast<std::size_t>(today), '0') + "1", "8", true, {"8"}},
        // ... and never due past its end.
        {std::string(static_cast<std::size_t>(today), '1'), "9", false, {}},
        {"Iota " + OnlyOn(today, 'Y', '1'), "10", false, {}},
        {"Kappa " + OnlyOn(today, ' ', '1'), "11", false, {}},
        {"Lambda " + OnlyOn(today), "/", true, {}},
    };
    std::vector<std::string> names;
    std::vector<std::string> config;
    Observed want{0, "", "", "", false};
    for (std::size_t i = 0; i < games.size(); ++i) {
      const Game& game = games[i];
      names.push_back(game.nameLine);
      config.push_back(game.configLine);
      // A game that is not due adds one console line and no start, and the run moves on to the
      // next game.
      if (!game.due) {
        want.console += kNotDue;
        continue;
      }
      // Within one game the computer player starts before the host, so the order of these two
      // additions matters.
      if (!game.computerPlayer.empty())
        want.starts += door.ComputerPlayerStart(game.computerPlayer);
      // A game's number is its place in the list, counted from 1, and games that are not due keep
      // their number: the sixth entry is game 6 whatever came before it.
      want.starts += door.HostStart(static_cast<int>(i) + 1);
    }
    door.Games(static_cast<int>(games.size()), config, names);
    return want;
  });
}

// The two vectors at the end hold game numbers. A game up to gamesToRun that is in neither is
// expected not to start, and its kNotDue line has to be counted in console.
struct ListCase {
  const char* name;
  std::string gameConfig;
  std::string gameNames;
  int gamesToRun;
  std::string console;
  // The due games: those whose computer player gets the one word "A", and
  // those past the end of KTDPGFS.DAT, whose computer player gets none.
  std::vector<int> withTailA;
  // An empty line is not the same as "/": the computer player still starts, with no words, and the
  // host follows.
  std::vector<int> withEmptyTail;
};

void PrintTo(const ListCase& c, std::ostream* os) { PrintCase(c, os); }

class ShortLists : public testing::TestWithParam<ListCase> {};

TEST_P(ShortLists, ReadAsEmptyLinesPastTheirEnd) {
  const ListCase& c = GetParam();
  Door door;
  door.FakePrograms();
  door.Write("KTDDOOR.CFG", DoorConfigFor(c.gamesToRun));
  door.Write("KTDPGFS.DAT", c.gameConfig);
  door.Write("GAMENAME.CFG", c.gameNames);
  std::string starts;
  // Going by game number keeps the expected starts in run order, however the vectors are sorted. A
  // game must not be in both vectors, or its starts would be expected twice.
  for (int game = 1; game <= c.gamesToRun; ++game) {
    for (int a : c.withTailA) {
      if (a == game) starts += door.ComputerPlayerStart({"A"}) + door.HostStart(game);
    }
    for (int e : c.withEmptyTail) {
      if (e == game) starts += door.ComputerPlayerStart({}) + door.HostStart(game);
    }
  }
  ExpectSame(door.Run(), {0, c.console, "", starts, false});
}

// A missing line reads as empty, and what that means depends on the list. In GameConfigShorter,
// games 2 and 3 are due and start the computer player without words; in GameNamesShorter they have
// no flags, so each prints kNotDue. In LineFeedsAlone, game 2 is off by its flags and game 3 is
// past the end of the game config. A last line without a line end still counts, as "Beta 1111111"
// shows.
INSTANTIATE_TEST_SUITE_P(
    DailyHost, ShortLists,
    testing::Values(
        ListCase{"GameConfigShorter",
                 Lines({"A"}),
                 Lines({"1111111", "1111111", "1111111"}),
                 3,
                 "",
                 {1},
                 {2, 3}},
        ListCase{"GameNamesShorter",
                 Lines({"A", "A", "A"}),
                 Lines({"1111111"}),
                 3,
                 kNotDue + kNotDue,
                 {1},
                 {}},
        ListCase{"BothEmpty", "", "", 2, kNotDue + kNotDue, {}, {}},
        // Saved by a Unix editor: lines ended by LF alone.
        ListCase{"LineFeedsAlone", "A\nA\n", "1111111\n0000000\n1111111\n", 3, kNotDue, {1}, {3}},
        ListCase{"LineFeedsAloneInOneList",
                 Lines({"A", "A"}),
                 "Alpha 1111111\nBeta 1111111",
                 2,
                 "",
                 {1, 2},
                 {}},
        ListCase{"MoreLinesThanGames",
                 Lines({"A", "A", "A", "A"}),
                 Lines({"1111111", "1111111", "1111111", "1111111"}),
                 2,
                 "",
                 {1, 2},
                 {}}),
    CaseName<ListCase>);

TEST(DailyHost, LongConfigLineIsCutTo126) {
  Door door;
  door.FakePrograms();
  // 60 words of four characters, parted by blanks and tabs: 300 characters.
  std::string longLine;
  // Each word takes five characters with its separator, so 25 words fill 125 and the cut at 126
  // leaves just the "w" of word 26.
  std::vector<std::string> first126;
  for (int i = 1; i <= 60; ++i) {
    char word[8];
    std::snprintf(word, sizeof word, "w%03d", i);
    longLine += word;
    // Blanks and tabs take turns, so the case also shows that either one parts words.
    longLine += i % 2 == 0 ? '\t' : ' ';
    if (i <= 25) first126.push_back(word);
  }
  first126.push_back("w");  // character 126 begins word 26
  // The line is longer than 255 too, and game 2 still gets line 2.
  door.Games(2, {longLine, "SECOND"}, {"1111111", "1111111"});
  ExpectSame(door.Run(), {0, "", "",
                          door.ComputerPlayerStart(first126) + door.HostStart(1) +
                              door.ComputerPlayerStart({"SECOND"}) + door.HostStart(2),
                          false});
}

// `text` with every {NAME} as the path of NAME in the door.
std::string InDoor(std::string text, const Door& door) {
  // The search starts again from the front after each replacement, until no "{" is left. Each "{"
  // therefore needs its "}", and the door's path must not contain a "{". For "{HOST.EXE}" the name
  // is the 8 characters between the braces, and all 10 are replaced.
  for (std::size_t open; (open = text.find('{')) != std::string::npos;) {
    std::size_t close = text.find('}', open);
    text.replace(open, close - open + 1, door.In(text.substr(open + 1, close - open - 1)));
  }
  return text;
}

// programs is a plain function pointer, so the lambdas in the table cannot capture anything; they
// work only on the Door passed to them. That is also why console uses {NAME} for paths not yet
// known.
struct StartCase {
  const char* name;
  // Sets up the programs; both start out missing.
  void (*programs)(const Door&);
  std::string console;  // {NAME} stands for the path of NAME in the door
  bool computerPlayerRuns;
  bool hostRuns;
  // Set for a case that depends on a file lacking execute permission; such a case is skipped where
  // the system has no such permission.
  bool needsExecuteBits = false;
};

void PrintTo(const StartCase& c, std::ostream* os) { PrintCase(c, os); }

class StartFailure : public testing::TestWithParam<StartCase> {};

// Game 1 asks for both programs, game 2 for the host alone.
TEST_P(StartFailure, IsReportedAndTheRunGoesOn) {
  const StartCase& c = GetParam();
  if (c.needsExecuteBits && !Door::kExecuteBits)
    GTEST_SKIP() << "no execute permission on this system";
  Door door;
  c.programs(door);
  door.Games(2, {"ONE", "TWO/"}, {"1111111", "1111111"});
  std::string starts;
  // The two flags are independent: when the computer player cannot start, the host of the same
  // game is still expected to start.
  if (c.computerPlayerRuns) starts += door.ComputerPlayerStart({"ONE"});
  if (c.hostRuns) starts += door.HostStart(1) + door.HostStart(2);
  // A program that was due and did not run, or failed, makes the night's
  // exit code 75; the run still goes through every game.
  ExpectSame(door.Run(), {75, InDoor(c.console, door), "", starts, false});
}

// The computer player's message comes once, as only game 1 asks for it, and the host's comes
// twice, once for each game. Programs that start and then fail are still recorded as starts; their
// messages name the game and the exit code in place of a Dos Error.
INSTANTIATE_TEST_SUITE_P(
    DailyHost, StartFailure,
    testing::Values(StartCase{"ComputerPlayerMissing",
                              [](const Door& d) { d.FakeProgram("HOST.EXE"); },
                              "Dos Error #2\n  {CPLAYER.EXE}: File not found\n", false, true},
                    StartCase{"ComputerPlayerNotExecutable",
                              [](const Door& d) {
                                d.FakeProgram("HOST.EXE");
                                // Mode 0644 leaves out the execute bits, so the start is refused
                                // for permission before the contents matter.
                                d.Write("CPLAYER.EXE", "#!/bin/sh\n", 0644);
                              },
                              "Dos Error #5\n  {CPLAYER.EXE}: Access denied\n", false, true, true},
                    StartCase{"ComputerPlayerNoProgram",
                              [](const Door& d) {
                                d.FakeProgram("HOST.EXE");
                                // Here the execute bits are set and the contents are at fault,
                                // which gives error 11 instead of 5.
                                d.Write("CPLAYER.EXE", "MZ this is no program\n", 0755);
                              },
                              "Dos Error #11\n  {CPLAYER.EXE}: Not a program\n", false, true},
                    StartCase{"ComputerPlayerIsADirectory",
                              [](const Door& d) {
                                d.FakeProgram("HOST.EXE");
                                d.MakeDir("CPLAYER.EXE");
                              },
                              "Dos Error #5\n  {CPLAYER.EXE}: Access denied\n", false, true},
                    StartCase{"HostMissing", [](const Door& d) { d.FakeProgram("CPLAYER.EXE"); },
                              "Dos Error #2\n  {HOST.EXE}: File not found\n"
                              "Dos Error #2\n  {HOST.EXE}: File not found\n",
                              true, false},
                    StartCase{"BothMissing", [](const Door&) {},
                              "Dos Error #2\n  {CPLAYER.EXE}: File not found\n"
                              "Dos Error #2\n  {HOST.EXE}: File not found\n"
                              "Dos Error #2\n  {HOST.EXE}: File not found\n",
                              false, false},
                    StartCase{"ProgramsThatFailAreReported",
                              [](const Door& d) {
                                d.FakeProgram("CPLAYER.EXE", {.exitCode = 3});
                                d.FakeProgram("HOST.EXE", {.exitCode = 255});
                              },
                              "GAME1: CPLAYER.EXE ended with exit code 3.\n"
                              "GAME1: HOST.EXE ended with exit code 255.\n"
                              "GAME2: HOST.EXE ended with exit code 255.\n",
                              true, true}),
    CaseName<StartCase>);

TEST(DailyHost, BothListsMissingWritesTheFirstPairOnly) {
  Door door;
  door.FakePrograms();
  door.Write("KTDDOOR.CFG", DoorConfigFor(2));
  // KTDPGFS.DAT is looked for before GAMENAME.CFG, and the run stops at the first one missing, so
  // only one message is printed. The last member is false because the file was never there.
  ExpectSame(door.Run(), {1, AboutFile(kGameConfigMissing, door, "KTDPGFS.DAT"), "", "", false});
}

TEST(DailyHost, GameNamesMissingKeepsTheGameConfig) {
  Door door;
  door.FakePrograms();
  door.Write("KTDDOOR.CFG", DoorConfigFor(2));
  door.Write("KTDPGFS.DAT", Lines({"A", "B"}));
  ExpectSame(door.Run(), {1, AboutFile(kGameNameMissing, door, "GAMENAME.CFG"), "", "", true});
}

TEST(DailyHost, ReadOnlyGameConfigRunsTheGamesAndFailsTheDelete) {
  Door door;
  door.FakePrograms();
  door.Write("KTDDOOR.CFG", DoorConfigFor(2));
  // No write bit at all: read-only even for root.
  door.Write("KTDPGFS.DAT", Lines({"A", "B/"}), 0444);
  door.Write("GAMENAME.CFG", Lines({"1111111", "1111111"}));
  // The delete comes after the games: all starts are on record although the run ends with 5, and
  // KTDPGFS.DAT is still there. "B/" makes game 2 a host-only game.
  ExpectSame(door.Run(),
             {5, "", "Runtime error 005 at KTDPGFS.DAT.\n",
              door.ComputerPlayerStart({"A"}) + door.HostStart(1) + door.HostStart(2), true});
}

TEST(DailyHost, SecondRunFindsNoGameConfig) {
  Door door;
  door.FakePrograms();
  door.Games(1, {"A"}, {"1111111"});
  // The record of starts grows over both runs in the same door, so finding the same starts after
  // the second run means that it started nothing. The first run deleted KTDPGFS.DAT, so a new one
  // is needed before games can run again.
  std::string firstStarts = door.ComputerPlayerStart({"A"}) + door.HostStart(1);
  ExpectSame(door.Run(), {0, "", "", firstStarts, false});
  ExpectSame(door.Run(),
             {1, AboutFile(kGameConfigMissing, door, "KTDPGFS.DAT"), "", firstStarts, false});
}

TEST(DailyHost, ShellCharactersReachTheComputerPlayerAsPlainWords) {
  Door door;
  door.FakePrograms();
  // Had a shell seen this line, it would have made files such as PWNED1 or out. The line is split
  // at blanks alone: "x;touch" stays one word, and the closing quote characters arrive as they
  // are.
  std::string line =
      "x;touch PWNED1 | touch PWNED2 $(touch PWNED3) `touch PWNED4` && touch PWNED5 > out '\"";
  door.Games(1, {line}, {"1111111"});
  ExpectSame(door.Run(), {0, "", "",
                          door.ComputerPlayerStart({"x;touch", "PWNED1", "|", "touch", "PWNED2",
                                                    "$(touch", "PWNED3)", "`touch", "PWNED4`", "&&",
                                                    "touch", "PWNED5", ">", "out", "'\""}) +
                              door.HostStart(1),
                          false});
  // Nothing else ran: the door holds what it held, less KTDPGFS.DAT.
  EXPECT_EQ(door.Entries(),
            (std::vector<std::string>{".dailyhost-journal", ".dailyhost-lock", "CPLAYER.EXE",
                                      "GAMENAME.CFG", "HOST.EXE", "KTDDOOR.CFG"}));
}

TEST(DailyHost, GameDirectoryWithABlankIsOneArgument) {
  ExpectRunToday(
      [](Door& door, int) {
        door.FakePrograms();
        // The blank in "A B" must part two words, while the one in "night door" must not part the
        // path handed to the host.
        door.Games(1, {"A B"}, {"1111111"});
        return Observed{0, "", "", door.ComputerPlayerStart({"A", "B"}) + door.HostStart(1), false};
      },
      "night door");
}

TEST(DailyHost, FindsNamesInAnyLetterCase) {
  Door door;
  door.FakeProgram("cplayer.exe");
  door.FakeProgram("Host.Exe");
  // Only game 1 has a directory, in lower case, so the host is given "game1" as found on disk; for
  // game 2 the name is built in capitals.
  door.MakeDir("game1");
  door.Write("ktddoor.cfg", DoorConfigFor(2));
  door.Write("KtdPgfs.Dat", Lines({"A", "B"}));
  door.Write("gamename.cfg", Lines({"1111111", "1111111"}));
  // GAME2 has no directory in any case: the host gets the name as formed.
  ExpectSame(
      door.Run(),
      {0, "", "",
       door.ComputerPlayerStart({"A"}, "cplayer.exe") + door.HostStart(1, "Host.Exe", "game1") +
           door.ComputerPlayerStart({"B"}, "cplayer.exe") + door.HostStart(2, "Host.Exe", "GAME2"),
       false});
  // The delete must also reach the file under the spelling it has on disk.
  EXPECT_FALSE(door.Exists("KtdPgfs.Dat"));
}

// A door file with a line that never ends is no text: the run stops at
// that file's message, as if it could not be opened, and starts nothing.
TEST(DailyHost, ALineLongerThan16MiBEndsTheRunAtItsFile) {
  // One character over 16 MiB. With the "1" put in front of it below, the line is 16,777,218
  // characters long.
  const std::string endless(16 * 1024 * 1024 + 1, ' ');
  const struct {
    const char* file;
    std::string message;
    bool gameConfigKept;
  } cases[] = {
      {"KTDDOOR.CFG", kConfigMissing, true},
      {"KTDPGFS.DAT", kGameConfigMissing, true},
      {"GAMENAME.CFG", kGameNameMissing, true},
  };
  for (const auto& c : cases) {
    Door door;
    door.FakePrograms();
    door.Games(1, {"A"}, {"1111111"});
    // This replaces one of the three valid files that Games has just written, so it must come
    // after that call; the other two stay readable and the run stops at this one.
    door.Write(c.file, "1" + endless + "\r\n");
    ExpectSame(door.Run(), {1, AboutFile(c.message, door, c.file, "Line longer than 16 MiB"), "",
                            "", c.gameConfigKept});
  }
}

TEST(DailyHost, SecondLauncherInTheSameDirectoryStartsNothing) {
  ExpectSecondLauncherStartsNothing();
}

// The lock file stays for the next run, empty.
TEST(DailyHost, TheLockFileIsMadeOnceAndKept) {
  Door door;
  door.FakePrograms();
  for (int run = 0; run < 2; ++run) {
    // The lists are written again on each pass because a completed run deletes KTDPGFS.DAT;
    // without this the second run would end with 1.
    door.Games(1, {"/"}, {"1111111"});
    ASSERT_EQ(door.Run().exitCode, 0);
    EXPECT_EQ(ReadFile(door.In(".dailyhost-lock")), "");
  }
}

// A directory in the lock file's place is not locked: the run stops
// before it reads anything.
TEST(DailyHost, ALockFileThatIsADirectoryStopsTheRun) {
  Door door;
  door.FakePrograms();
  door.Games(1, {"A"}, {"1111111"});
  door.MakeDir(".dailyhost-lock");
  // No starts and a kept KTDPGFS.DAT show that the run ended at the lock, although the door is
  // otherwise ready for a game that is due.
  ExpectSame(door.Run(), {1,
                          "Could not lock the door directory.\n  " + door.In(".dailyhost-lock") +
                              ": Not a regular file\n",
                          "", "", true});
}

}  // namespace
