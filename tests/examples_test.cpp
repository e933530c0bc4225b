// The examples as a sysop uses them: the sample boards are what rankvold
// makes of the sample game today, the crontab line and the installed
// systemd service run a whole night on a copy of the sample door, WEBDIR
// takes the web pages, and the Windows batch file is the one
// docs/windows.md shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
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

// A race line of Score.Log by its columns: the name 2-12, the score
// 15-21, planets 24-27, starbases 33-36, capital ships 43-47, freighters
// 53-57.
struct SampleRace {
  std::string name;
  long score, planets, starbases, capitalShips, freighters;
};

std::vector<SampleRace> SampleRaces(const std::string& log) {
  std::vector<SampleRace> races;
  std::istringstream lines(ReadFile(log));
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (number <= 2) continue;
    EXPECT_EQ(line.size(), 58u) << log << " line " << number;  // with its CR
    if (line.size() < 57) continue;
    auto field = [&](std::size_t column, std::size_t width) {
      return std::stol(line.substr(column - 1, width));
    };
    std::string name = line.substr(1, 11);
    name.erase(name.find_last_not_of(' ') + 1);
    races.push_back({name, field(15, 7), field(24, 4), field(33, 4), field(43, 5), field(53, 5)});
  }
  return races;
}

// The sample game is one a sysop could have: its scores are the host's
// standard score of its counts, its races in score order as the host
// writes them, and the turn before it (examples/game1-turn41/, for the
// demo's history) holds the same races.
TEST(SampleGame, ScoresAreTheStandardScoreOfTheCountsInScoreOrder) {
  const char* const logs[] = {"game1-turn41/Score.Log", "game1/Score.Log", "door/GAME1/Score.Log",
                              "door/GAME2/Score.Log"};
  std::vector<std::string> names;
  for (const char* log : logs) {
    SCOPED_TRACE(log);
    const std::vector<SampleRace> races = SampleRaces(kExamples + "/" + log);
    EXPECT_EQ(races.size(), 8u);
    std::vector<std::string> these;
    for (std::size_t i = 0; i < races.size(); ++i) {
      const SampleRace& race = races[i];
      EXPECT_EQ(race.score,
                race.planets * 10 + race.capitalShips * 10 + race.freighters + race.starbases * 120)
          << race.name;
      if (i > 0) {
        EXPECT_LE(race.score, races[i - 1].score) << race.name;
      }
      these.push_back(race.name);
    }
    std::sort(these.begin(), these.end());
    if (names.empty()) names = these;
    EXPECT_EQ(these, names);
  }
  EXPECT_EQ(ReadFile(kExamples + "/game1-turn41/Error.Log").find("Processing turn: 41\r\n"),
            ReadFile(kExamples + "/game1/Error.Log").find("Processing turn: 42\r\n"));
  for (const char* game : {"GAME1", "GAME2"}) {
    EXPECT_EQ(ReadFile(kExamples + "/door/" + game + "/Score.Log"),
              ReadFile(kExamples + "/game1/Score.Log"));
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
  line = Replace(line, NIGHT_COMMAND, kExamples + "/nightly.sh");
  line = Replace(line, "/usr/bin/dailyhost", shell ? ShellWords(DAILYHOST_PATH) : DAILYHOST_PATH);
  return Replace(line, "/usr/bin/rankvold", shell ? ShellWords(RANKVOLD_PATH) : RANKVOLD_PATH);
}

// Whether the sample door's second game is due today: its week is
// Sunday and Saturday.
bool WeekendToday() {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  return local.tm_wday == 0 || local.tm_wday == 6;
}

// A copy of the sample door, and what it holds after a night's run: the
// pending games deleted, each game's board in the six styles of the night,
// and a backup of each game hosted, named by its turn. The sample host does
// nothing: the turn check finds it did not advance the turn.
struct SampleDoor {
  SampleDoor() { fs::copy(kExamples + "/door", door, fs::copy_options::recursive); }

  void ExpectTheNightRun() const {
    const char* const boards[] = {"Rankvold.ANS",  "Rankvold.BBS",  "Rankvold.TXT",
                                  "Rankvold.html", "Rankvold.json", "Rankvold.utf8"};
    std::vector<std::string> expected = {".dailyhost-journal", ".dailyhost-lock", "BACKUP",
                                         "CPLAYER.EXE",        "GAMENAME.CFG",    "HOST.EXE",
                                         "KTDDOOR.CFG"};
    // The door's overview of both games, in the same styles.
    for (const char* overview :
         {"Games.ANS", "Games.BBS", "Games.TXT", "Games.html", "Games.json", "Games.utf8"}) {
      expected.push_back(overview);
    }
    for (const char* game : {"GAME1", "GAME2"}) {
      expected.push_back(game);
      bool hosted = std::string(game) == "GAME1" || WeekendToday();
      if (hosted) {
        expected.push_back("BACKUP/" + std::string(game));
        expected.push_back("BACKUP/" + std::string(game) + "/turn-0042");
      }
      for (const char* file : {"Error.Log", "Score.Log"}) {
        expected.push_back(std::string(game) + "/" + file);
        if (hosted) expected.push_back("BACKUP/" + std::string(game) + "/turn-0042/" + file);
      }
      for (const char* board : boards) expected.push_back(std::string(game) + "/" + board);
      expected.push_back(std::string(game) + "/Rankvold.csv");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListTree(door), expected);
    // Game 1's logs are the sample game's, and so is its backup. The page
    // and the data add the history that the script keeps: their board is
    // the sample's.
    for (const char* board : boards) {
      std::string got = ReadFile(door + "/GAME1/" + board);
      std::string sample = ReadFile(kExamples + "/boards/" + board);
      std::string name = board;
      if (name == "Rankvold.html") {
        std::size_t start = sample.find("<pre class=\"board\">");
        std::string pre = sample.substr(start, sample.find("</pre>\n") + 7 - start);
        EXPECT_NE(got.find(pre + "<section class=\"history\">"), std::string::npos);
      } else if (name == "Rankvold.json") {
        // The sample's data without its closing "\n}\n", then the additions.
        std::string data = sample.substr(0, sample.size() - 3) + ",\n  \"changes\": []";
        EXPECT_EQ(got.substr(0, data.size()), data);
      } else {
        EXPECT_EQ(got, sample) << board;
      }
    }
    EXPECT_EQ(ReadFile(door + "/GAME1/Rankvold.csv"),
              "turn,name,score,planets,starbases,capitalShips,freighters\r\n"
              "42,Cyborg,2718,72,11,64,38\r\n"
              "42,Lizards,2192,61,9,48,22\r\n"
              "42,The Feds,1800,38,7,55,30\r\n"
              "42,Fascists,1324,30,5,41,14\r\n"
              "42,Crystals,952,24,4,22,12\r\n"
              "42,Privateers,796,19,0,58,26\r\n"
              "42,Bird Men,745,18,3,19,15\r\n"
              "42,Evil Empire,389,12,1,14,9\r\n");
    EXPECT_EQ(ReadFile(door + "/BACKUP/GAME1/turn-0042/Score.Log"),
              ReadFile(kExamples + "/door/GAME1/Score.Log"));
  }

  // What a quiet night says on the console: what went wrong alone.
  std::string ConsoleOfTheNight() const {
    std::string said = "GAME1: HOST.EXE did not advance the turn from 42.\n";
    if (WeekendToday()) said += "GAME2: HOST.EXE did not advance the turn from 42.\n";
    return said;
  }

  TemporaryDirectory scratch;
  std::string door = fs::weakly_canonical(scratch.path()).string() + "/hktd";
};

// `text` without the lines that begin with either prefix: what the sample
// wrappers say they would run.
std::string LinesWithout(const std::string& text, const std::string& one,
                         const std::string& other) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(one, 0) != 0 && line.rfind(other, 0) != 0) kept += line + "\n";
  }
  return kept;
}

// The programs as the examples' nightly script finds them: wrappers in
// `dir` that start the built ones as the tests must (under an emulator,
// say).
std::vector<std::string> ProgramsForTheScript(const std::string& dir) {
  std::vector<std::string> variables;
  for (const auto& [variable, program] :
       {std::pair<std::string, std::string>{"DAILYHOST", DAILYHOST_PATH},
        std::pair<std::string, std::string>{"RANKVOLD", RANKVOLD_PATH}}) {
    std::string wrapper = dir + "/" + variable;
    WriteFile(wrapper, "#!/bin/sh\nexec " + ShellWords(program) + " \"$@\"\n");
    fs::permissions(wrapper, fs::perms(0755));
    variables.push_back(variable + "=" + wrapper);
  }
  return variables;
}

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
  // docs/nightly.md shows the same line.
  EXPECT_NE(ReadFile(kExamples + "/../docs/nightly.md").find("\n" + entries[0] + "\n"),
            std::string::npos);
  std::string command;
  std::getline(fields >> std::ws, command);

  SampleDoor sample;
  TemporaryDirectory home;
  // cron runs the command with sh, HOME set to the user's home and its own
  // PATH, on which the package's dailyhost-night is found.
  TemporaryDirectory programs;
  fs::create_symlink(kExamples + "/nightly.sh", programs / "dailyhost-night");
  std::vector<std::string> arguments = {"HOME=" + home.path(),
                                        "PATH=" + programs.path() + ":/usr/bin:/bin"};
  for (const std::string& program : ProgramsForTheScript(programs.path())) {
    arguments.push_back(program);
  }
  arguments.insert(arguments.end(), {"/bin/sh", "-c", ForThisDoor(command, sample.door)});
  ProgramRun run = RunProgram("/usr/bin/env", arguments);
  // The sample host does nothing: the night fails, and the boards are made.
  // What cron mails is what went wrong.
  EXPECT_EQ(run.exitCode, 75);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(LinesWithout(run.standardError, "HOST.EXE: ", "CPLAYER.EXE: "),
            sample.ConsoleOfTheNight());
  sample.ExpectTheNightRun();
  EXPECT_EQ(ListTree(home.path()), std::vector<std::string>{"dailyhost.log"});
  std::string log = ReadFile(home / "dailyhost.log");
  EXPECT_NE(log.find("GAME1: turn 42 \u2192 42: the host did not advance it\n"), std::string::npos)
      << log;
}

// A unit file's command line in words, as systemd splits it: at blanks,
// single quotes keeping a word together.
std::vector<std::string> UnitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : line) {
    if (c == '\'') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// The installed template unit's instance for the sample door: ExecCondition=
// and ExecStart= run in WorkingDirectory=, each program started directly
// with its words, the specifiers of the instance filled in as systemd
// does (%f the door directory, %i its escaped name).
TEST(SystemdService, RunsTheNightAndMakesEveryBoard) {
  std::istringstream service(ReadFile(SYSTEMD_SERVICE));
  std::string workingDirectory, writable, logsDirectory;
  std::vector<std::string> condition;
  std::vector<std::vector<std::string>> commands;
  for (std::string line; std::getline(service, line);) {
    if (line.rfind("WorkingDirectory=", 0) == 0) workingDirectory = line.substr(17);
    if (line.rfind("ReadWritePaths=", 0) == 0) writable = line.substr(15);
    if (line.rfind("LogsDirectory=", 0) == 0) logsDirectory = line.substr(14);
    if (line.rfind("ExecCondition=", 0) == 0) condition = UnitWords(line.substr(14));
    if (line.rfind("ExecStart=", 0) == 0) commands.push_back(UnitWords(line.substr(10)));
  }
  ASSERT_EQ(workingDirectory, "%f");
  // The sandbox lets it write the door directory, and its log's.
  EXPECT_EQ(writable, "%f");
  ASSERT_EQ(logsDirectory, "dailyhost/%i");
  ASSERT_EQ(commands.size(), 1u);
  ASSERT_FALSE(condition.empty());

  SampleDoor sample;
  TemporaryDirectory logs;
  TemporaryDirectory programs;
  auto forTheInstance = [&](const std::string& word) {
    std::string mine = ForThisDoor(Replace(word, "%f", kDoorInExamples), sample.door);
    return Replace(Replace(mine, "/var/log/", logs.path() + "/"), "%i", "srv-door");
  };
  auto run = [&](const std::vector<std::string>& command) {
    std::vector<std::string> arguments = ProgramsForTheScript(programs.path());
    for (const std::string& word : command) arguments.push_back(forTheInstance(word));
    return RunProgram("/usr/bin/env", arguments,
                      {.workingDirectory = forTheInstance(workingDirectory)});
  };
  EXPECT_EQ(run(condition).exitCode, 0) << "KTDPGFS.DAT";
  // The log's directory under /var/log, which LogsDirectory= makes.
  fs::create_directories(logs / forTheInstance(logsDirectory));
  ProgramRun night = run(commands[0]);
  EXPECT_EQ(night.exitCode, 75);
  sample.ExpectTheNightRun();
  EXPECT_EQ(ListTree(logs.path()), (std::vector<std::string>{"dailyhost", "dailyhost/srv-door",
                                                             "dailyhost/srv-door/dailyhost.log"}));
  // No list left: the next start is skipped, not failed (1 to 254).
  EXPECT_EQ(run(condition).exitCode, 1) << "no list";
  for (const char* list : {"ktdpgfs.dat", ".dailyhost-pending"}) {
    WriteFile(sample.door + "/" + list, "GAME1\r\n");
    EXPECT_EQ(run(condition).exitCode, 0) << list;
    fs::remove(sample.door + "/" + list);
  }
}

// With WEBDIR set, each game's page and data go there, named by the game,
// with the door's overview page and data that link to them, and the other
// boards to the game directories as before.
TEST(NightlyScript, WebdirTakesEachGamesPageAndData) {
  SampleDoor sample;
  TemporaryDirectory web;
  TemporaryDirectory programs;
  std::vector<std::string> arguments = ProgramsForTheScript(programs.path());
  arguments.insert(arguments.end(), {"WEBDIR=" + web.path() + "/", "STYLES=ANSI HTML json", "sh",
                                     kExamples + "/nightly.sh"});
  ProgramRun run = RunProgram("/usr/bin/env", arguments, {.workingDirectory = sample.door});
  EXPECT_EQ(run.exitCode, 75);
  EXPECT_EQ(ListTree(web.path()),
            (std::vector<std::string>{"Games.html", "Games.json", "game1.html", "game1.json",
                                      "game2.html", "game2.json"}));
  EXPECT_NE(ReadFile(web / "Games.html").find("<a href=\"game2.html\">Weekend Warriors</a>"),
            std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(sample.door + "/Games.ANS"));
  for (const char* game : {"GAME1", "GAME2"}) {
    std::vector<std::string> files = ListTree(sample.door + "/" + game);
    EXPECT_EQ(files,
              (std::vector<std::string>{"Error.Log", "Rankvold.ANS", "Rankvold.csv", "Score.Log"}))
        << game;
  }
  EXPECT_EQ(ReadFile(sample.door + "/GAME1/Rankvold.ANS"),
            ReadFile(kExamples + "/boards/Rankvold.ANS"));
  std::string sampleData = ReadFile(kExamples + "/boards/Rankvold.json");
  EXPECT_EQ(ReadFile(web / "game1.json").substr(0, sampleData.size() - 3),
            sampleData.substr(0, sampleData.size() - 3));
  std::string samplePage = ReadFile(kExamples + "/boards/Rankvold.html");
  std::size_t start = samplePage.find("<pre class=\"board\">");
  std::string board = samplePage.substr(start, samplePage.find("</pre>\n") + 7 - start);
  EXPECT_NE(ReadFile(web / "game1.html").find(board), std::string::npos);
}

}  // namespace

// docs/windows.md shows the examples' batch file as it is, line for line;
// the Windows suite runs the file itself.
TEST(WindowsBatchFile, IsTheOneTheDocumentShows) {
  std::istringstream document(ReadFile(kExamples + "/../docs/windows.md"));
  std::string shown;
  int blocks = 0;
  bool inSection = false, inBlock = false;
  for (std::string line; std::getline(document, line);) {
    if (inBlock) {
      inBlock = line != "```";
      // A batch file's lines end in CR LF.
      if (inBlock) shown += line + "\r\n";
    } else if (line.rfind("## ", 0) == 0) {
      inSection = line == "## The nightly batch file";
    } else if (inSection && line == "```bat") {
      inBlock = true;
      ++blocks;
    }
  }
  ASSERT_EQ(blocks, 1) << "the batch file's section of docs/windows.md";
  EXPECT_EQ(ReadFile(kExamples + "/windows/NIGHTLY.BAT"), shown);
}
