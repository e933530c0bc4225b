// A week of nights of a door with three games on different weekdays, run
// by the example nightly script under faketime (the dynamic test build
// takes it), the door writing its list before each night: each game is
// hosted on its days alone, its board shows the turns as they advance,
// and the log tells the week.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kExamples = EXAMPLES_DIR;

std::string ErrorLogAtTurn(int turn) {
  return "Host run started\r\nChecking player files\r\nAll turn files received\r\n"
         "Processing turn: " +
         std::to_string(turn) + "\r\nHost run complete\r\n";
}

TEST(Week, EachGameIsHostedOnItsDaysAndItsBoardFollows) {
  if (!FileExists("/usr/bin/faketime")) GTEST_SKIP() << "needs faketime";
    // faketime is preloaded into the programs: the sanitizers' run-time must
    // come first, and an emulator's loader does not take it.
#ifdef RANKVOLD_SANITIZED
  GTEST_SKIP() << "faketime and the sanitizers do not mix";
#endif
  if (UnderEmulator()) GTEST_SKIP() << "faketime does not reach a program under an emulator";
  TemporaryDirectory root;
  const std::string door = root / "door";
  fs::create_directory(door);
  // Every day; Saturday and Sunday; Tuesday to Thursday.
  const char* const masks[] = {"1111111", "1000001", "0011100"};
  WriteFile(door + "/KTDDOOR.CFG", "1\r\nKEY\r\n3\r\n0\r\nX\r\n0\r\n0\r\nE\r\nN\r\nT\r\n");
  WriteFile(door + "/GAMENAME.CFG", std::string("Daily ") + masks[0] + "\r\nWeekend " + masks[1] +
                                        "\r\nMidweek " + masks[2] + "\r\n");
  for (int game = 1; game <= 3; ++game) {
    std::string dir = door + "/GAME" + std::to_string(game);
    fs::create_directory(dir);
    WriteFile(dir + "/Error.Log", ErrorLogAtTurn(10));
    fs::copy_file(kExamples + "/game1/Score.Log", dir + "/Score.Log");
  }
  // The host advances the turn on line 4 of its game's Error.Log.
  WriteFile(door + "/HOST.EXE",
            "#!/bin/sh\n"
            "turn=$(sed -n '4s/[^0-9]//gp' \"$1/Error.Log\")\n"
            "sed \"4s/[0-9][0-9]*/$((turn + 1))/\" \"$1/Error.Log\" > \"$1/Error.new\" &&\n"
            "  mv \"$1/Error.new\" \"$1/Error.Log\"\n");
  WriteFile(door + "/CPLAYER.EXE", "#!/bin/sh\nexit 0\n");
  fs::permissions(door + "/HOST.EXE", fs::perms::owner_all, fs::perm_options::add);
  fs::permissions(door + "/CPLAYER.EXE", fs::perms::owner_all, fs::perm_options::add);
  const std::string script = kExamples + "/nightly.sh";
  const std::string log = root / "night.log";

  // Monday 2027-01-04 to Sunday 2027-01-10.
  int turns[3] = {10, 10, 10};
  for (int night = 0; night < 7; ++night) {
    int weekday = (night + 1) % 7;  // 0 = Sunday
    std::string date = "2027-01-" + std::string(night + 4 < 10 ? "0" : "") +
                       std::to_string(night + 4) + " 03:00:00";
    WriteFile(door + "/KTDPGFS.DAT", "1 DAILY\r\n/\r\n3 MID\r\n");
    ProgramRun run = RunProgram(
        "/usr/bin/env",
        {"FAKETIME_DONT_FAKE_MONOTONIC=1", "DAILYHOST=" DAILYHOST_PATH, "RANKVOLD=" RANKVOLD_PATH,
         "STYLES=TEXT", "faketime", date, "sh", script, "--log=" + log},
        {.workingDirectory = door, .timeoutSeconds = 60});
    EXPECT_EQ(run.exitCode, 0) << date << ": " << run.standardError;
    for (int game = 0; game < 3; ++game) {
      if (masks[game][weekday] == '1') ++turns[game];
      std::string dir = door + "/GAME" + std::to_string(game + 1);
      EXPECT_EQ(ReadFile(dir + "/Error.Log"), ErrorLogAtTurn(turns[game]))
          << date << " GAME" << game + 1;
      // The board's title row names the turn.
      std::string board = ReadFile(dir + "/Rankvold.TXT");
      std::string title = board.substr(board.find("\r\n") + 2, 81);
      EXPECT_NE(title.find("Turn " + std::to_string(turns[game]) + " "), std::string::npos)
          << date << " GAME" << game + 1 << ": " << title;
    }
  }
  EXPECT_EQ(turns[0], 17);
  EXPECT_EQ(turns[1], 12);
  EXPECT_EQ(turns[2], 13);

  // The log, night by night: which games were due, in words a sysop reads.
  std::string week = ReadFile(log);
  const char* const days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                              "Friday", "Saturday", "Sunday"};
  std::size_t at = 0;
  for (int night = 0; night < 7; ++night) {
    int weekday = (night + 1) % 7;
    std::string start = " start: dailyhost ";
    at = week.find(start, at);
    ASSERT_NE(at, std::string::npos) << "night " << night;
    std::size_t end = week.find(" end: exit code 0;", at);
    ASSERT_NE(end, std::string::npos) << "night " << night;
    std::string lines = week.substr(at, end - at);
    EXPECT_NE(lines.find(std::string(" on ") + days[night] + "\n"), std::string::npos) << lines;
    for (int game = 0; game < 3; ++game) {
      std::string name = "GAME" + std::to_string(game + 1);
      bool due = masks[game][weekday] == '1';
      std::string said = name + (due ? ": due on " : ": not due on ") + days[night] + "\n";
      EXPECT_NE(lines.find(said), std::string::npos) << lines;
      if (due) {
        EXPECT_NE(lines.find(name + ": turn "), std::string::npos) << lines;
      }
    }
    at = end;
  }
}

}  // namespace
