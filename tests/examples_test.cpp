// The examples as a sysop uses them: the sample boards are what rankvold
// makes of the sample game today, and the crontab line and the systemd
// service run a whole night on a copy of the sample door.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kExamples = EXAMPLES_DIR;
// Where the examples have the door and the installed programs.
const std::string kDoorInExamples = "/srv/bbs/doors/hktd";

TEST(SampleBoards, AreWhatRankvoldMakesOfTheSampleGame) {
  const struct {
    const char* style;
    const char* extension;
  } cases[] = {{"TEXT", "TXT"}, {"ANSI", "ANS"}, {"CAT", "BBS"},   {"UTF8", "utf8"},
               {"SYNC", "msg"}, {"PIPE", "asc"}, {"HTML", "html"}, {"JSON", "json"}};
  for (const auto& [style, extension] : cases) {
    ProgramRun run = RunProgram(
        RANKVOLD_PATH, {std::string("/") + style, "/GDIR=" + kExamples + "/game1/", "/NAME="});
    EXPECT_EQ(run.exitCode, 0) << style;
    EXPECT_EQ(run.standardOutput, ReadFile(kExamples + "/boards/Rankvold." + extension))
        << "examples/boards/Rankvold." << extension
        << " is out of date: run scripts/sample-boards.sh";
  }
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The example's door directory and installed programs made this test's;
// in a shell command line, the programs as the shell must start them.
std::string ForThisDoor(const std::string& text, const std::string& door, bool shell = false) {
  std::string line = Replace(text, kDoorInExamples, door);
  line = Replace(line, "/usr/bin/dailyhost", shell ? ShellWords(DAILYHOST_PATH) : DAILYHOST_PATH);
  return Replace(line, "/usr/bin/rankvold", shell ? ShellWords(RANKVOLD_PATH) : RANKVOLD_PATH);
}

// A copy of the sample door, and what it holds after a night's run: the
// pending games deleted, each game's board in the six styles of the night.
struct SampleDoor {
  SampleDoor() { fs::copy(kExamples + "/door", door, fs::copy_options::recursive); }

  void ExpectTheNightRun() const {
    const char* const boards[] = {"Rankvold.ANS",  "Rankvold.BBS",  "Rankvold.TXT",
                                  "Rankvold.html", "Rankvold.json", "Rankvold.utf8"};
    std::vector<std::string> expected = {".dailyhost-journal", ".dailyhost-lock", "CPLAYER.EXE",
                                         "GAMENAME.CFG",       "HOST.EXE",        "KTDDOOR.CFG"};
    for (const char* game : {"GAME1", "GAME2"}) {
      expected.push_back(game);
      for (const char* file : {"Error.Log", "Score.Log"}) {
        expected.push_back(std::string(game) + "/" + file);
      }
      for (const char* board : boards) expected.push_back(std::string(game) + "/" + board);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListTree(door), expected);
    // Game 1's logs are the sample game's.
    for (const char* board : boards) {
      EXPECT_EQ(ReadFile(door + "/GAME1/" + board), ReadFile(kExamples + "/boards/" + board))
          << board;
    }
  }

  TemporaryDirectory scratch;
  std::string door = fs::weakly_canonical(scratch.path()).string() + "/hktd";
};

TEST(Crontab, LineRunsTheNightAndMakesEveryBoard) {
  std::istringstream crontab(ReadFile(kExamples + "/crontab"));
  std::vector<std::string> entries;
  for (std::string line; std::getline(crontab, line);) {
    if (!line.empty() && line[0] != '#') entries.push_back(line);
  }
  ASSERT_EQ(entries.size(), 1u);
  // cron would cut the command at a %.
  EXPECT_EQ(entries[0].find('%'), std::string::npos);
  std::istringstream fields(entries[0]);
  std::string minute, hour, dayOfMonth, month, dayOfWeek;
  fields >> minute >> hour >> dayOfMonth >> month >> dayOfWeek;
  EXPECT_EQ(minute + " " + hour + " " + dayOfMonth + " " + month + " " + dayOfWeek, "30 3 * * *");
  std::string command;
  std::getline(fields >> std::ws, command);

  SampleDoor sample;
  TemporaryDirectory home;
  // cron runs the command with sh, HOME set to the user's home.
  ProgramRun run = RunProgram("/usr/bin/env", {"HOME=" + home.path(), "/bin/sh", "-c",
                                               ForThisDoor(command, sample.door, true)});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput + run.standardError, "");
  sample.ExpectTheNightRun();
  EXPECT_EQ(ListTree(home.path()), std::vector<std::string>{"dailyhost.log"});
  std::string started;
  for (int board = 0; board < 12; ++board) started += "\nProcessing.. Please wait..\n";
  std::string log = ReadFile(home / "dailyhost.log");
  EXPECT_EQ(log.substr(log.size() - std::min(log.size(), started.size())), started);
}

// ExecStart= lines run one after the other, in WorkingDirectory=, each
// program started directly with its words; the first failure stops them.
TEST(SystemdService, RunsTheNightAndMakesEveryBoard) {
  std::istringstream service(ReadFile(kExamples + "/systemd/dailyhost.service"));
  std::string workingDirectory;
  std::vector<std::vector<std::string>> commands;
  for (std::string line; std::getline(service, line);) {
    if (line.rfind("WorkingDirectory=", 0) == 0) workingDirectory = line.substr(17);
    if (line.rfind("ExecStart=", 0) != 0) continue;
    std::istringstream words(line.substr(10));
    commands.emplace_back();
    for (std::string word; words >> word;) commands.back().push_back(word);
  }
  ASSERT_EQ(workingDirectory, kDoorInExamples);
  ASSERT_EQ(commands.size(), 13u);

  SampleDoor sample;
  for (const std::vector<std::string>& command : commands) {
    std::vector<std::string> arguments(command.begin() + 1, command.end());
    ProgramRun run = RunProgram(ForThisDoor(command[0], sample.door), arguments,
                                {.workingDirectory = ForThisDoor(workingDirectory, sample.door)});
    ASSERT_EQ(run.exitCode, 0) << command[0];
  }
  sample.ExpectTheNightRun();
}

}  // namespace
