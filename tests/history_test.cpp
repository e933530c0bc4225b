// rankvold /Hist end to end: a game played over several turns by rewriting
// its logs, the whole history file after each run, the data's additions,
// and histories that are left as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

// One race line of a turn; the figures stand in the order of the CSV columns.
struct Race {
  std::string name;
  long score, planets, starbases, capitalShips, freighters;
};

// Pads on the left up to width: Right(950, 7) is four blanks and 950. The text must not be longer
// than width, because the subtraction is unsigned.
std::string Right(long value, std::size_t width) {
  std::string text = std::to_string(value);
  return std::string(width - text.size(), ' ') + text;
}

// The host's columns: the name from column 2, the figures right-aligned
// in their windows.
std::string ScoreLog(const std::vector<Race>& races) {
  std::string log =
      " Race Name     Score  Planets  Bases  Warships  Freighters\r\n"
      " ---------------------------------------------------------\r\n";
  for (const Race& race : races) {
    // The first blank and the padded name fill columns 1-14, so the score lands in 15-21, planets
    // in 24-27, starbases in 33-36, capital ships in 43-47 and freighters in 53-57. A name may
    // have at most 13 characters, since its padding is an unsigned subtraction too.
    log += " " + race.name + std::string(13 - race.name.size(), ' ') + Right(race.score, 7) + "  " +
           Right(race.planets, 4) + "     " + Right(race.starbases, 4) + "      " +
           Right(race.capitalShips, 5) + "     " + Right(race.freighters, 5) + "\r\n";
  }
  return log;
}

const std::string kStart = "\nProcessing.. Please wait..\n";
const std::string kHeader = "turn,name,score,planets,starbases,capitalShips,freighters\r\n";
// Expected both for a history that cannot be parsed and for one that is read-only; the indented
// line after it gives the file and the reason.
const std::string kUnreadable = "The score history could not be read: left as it is.\n";

// Each test has a directory of its own that plays the game directory: Turn puts the logs in it,
// Run starts rankvold there, and the checks read what came out. A run sees only the logs of the
// last Turn, so Turn comes first, and JsonWith must be called before the next one.
class HistoryGame : public ::testing::Test {
 protected:
  // Both logs are written anew, so the directory holds one turn at a time and earlier turns
  // survive only in the history. The turn number stands in Error.Log alone.
  void Turn(int turn, const std::vector<Race>& races) {
    WriteFile(dir / "Error.Log",
              "VGA Planets HOST\r\nHost started\r\nReading data\r\nHost turn number " +
                  std::to_string(turn) + "   done\r\nHost ended\r\n");
    WriteFile(dir / "Score.Log", ScoreLog(races));
  }
  ProgramRun Run(std::vector<std::string> arguments) const {
    RunOptions options;
    // No /GDIR is given, so the working directory is what leads rankvold to the logs.
    options.workingDirectory = dir.path();
    return RunProgram(RANKVOLD_PATH, arguments, options);
  }
  // An absent file counts as empty text, so ExpectRun can also be used where no history should be
  // written.
  std::string Csv() const { return ReadFileIfAny(dir / "Rankvold.csv"); }
  // The data without /Hist, the additions in its place of the end.
  std::string JsonWith(const std::string& additions) const {
    // A run without /HIST on the same logs supplies the board data, so the tests spell out only
    // the additions. Its own file name keeps it from overwriting the Rankvold.json under test.
    ProgramRun plain = Run({"/JSON", "/NAME=plain.json"});
    EXPECT_EQ(plain.exitCode, 0);
    std::string json = ReadFile(dir / "plain.json");
    const std::string end = "  ]\n}\n";
    // If the last list did not close the document in just this way, the cut below would fall in
    // the wrong place.
    EXPECT_EQ(json.substr(json.size() - end.size()), end);
    // The comma lets more keys follow the list. The additions close the document themselves when
    // the whole file is compared, and leave that out when it is cut at the history key.
    return json.substr(0, json.size() - end.size()) + "  ],\n" + additions;
  }
  // Compares the whole history, so a lost, doubled or reordered line of an earlier turn fails too.
  // Standard error must hold kStart alone, which rules out a warning.
  void ExpectRun(const std::vector<std::string>& arguments, const std::string& csv) {
    ProgramRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, ConsoleLines(kStart));
    EXPECT_EQ(Csv(), csv);
  }
  TemporaryDirectory dir;
};

// Two races share the name Alpha, so matching by name alone is not enough, and one name holds a
// comma and quotes, which CSV and JSON must escape. The lines are already in score order, so /SORT
// does not change this turn.
const std::vector<Race> kTurn1 = {
    {"The Feds", 1000, 10, 1, 5, 3}, {"Lizards", 900, 9, 1, 4, 2}, {"Fe,d \"Q\"", 500, 5, 0, 2, 1},
    {"Alpha", 300, 3, 0, 1, 1},      {"Alpha", 200, 2, 0, 1, 0},
};
// Scores up and down, the lines in another order.
const std::vector<Race> kTurn2 = {
    {"Lizards", 1200, 12, 2, 6, 2}, {"Alpha", 250, 2, 0, 1, 0},      {"The Feds", 950, 9, 1, 5, 4},
    {"Alpha", 310, 3, 1, 1, 1},     {"Fe,d \"Q\"", 400, 4, 0, 2, 1},
};
// A race dies and leaves the log; a renamed race starts afresh.
const std::vector<Race> kTurn3 = {
    {"Lizards", 1500, 14, 2, 7, 3},
    {"The Feds", 900, 8, 1, 5, 4},
    {"Alpha", 260, 2, 0, 1, 0},
    {"Alpha Two", 320, 3, 1, 1, 1},
};

// A name with a comma or quotes is put in quotes and its own quotes are doubled. The races keep
// the order of Score.Log.
const std::string kCsv1 = kHeader +
                          "1,The Feds,1000,10,1,5,3\r\n"
                          "1,Lizards,900,9,1,4,2\r\n"
                          "1,\"Fe,d \"\"Q\"\"\",500,5,0,2,1\r\n"
                          "1,Alpha,300,3,0,1,1\r\n"
                          "1,Alpha,200,2,0,1,0\r\n";
// Each longer history begins with the shorter one, so earlier turns must come through byte for
// byte. Constants of one file are initialised in the order of their definition, so kHeader and
// kCsv1 must stay above this one.
const std::string kCsv2 = kCsv1 +
                          "2,Lizards,1200,12,2,6,2\r\n"
                          "2,Alpha,250,2,0,1,0\r\n"
                          "2,The Feds,950,9,1,5,4\r\n"
                          "2,Alpha,310,3,1,1,1\r\n"
                          "2,\"Fe,d \"\"Q\"\"\",400,4,0,2,1\r\n";
const std::string kCsv3 = kCsv2 +
                          "3,Lizards,1500,14,2,7,3\r\n"
                          "3,The Feds,900,8,1,5,4\r\n"
                          "3,Alpha,260,2,0,1,0\r\n"
                          "3,Alpha Two,320,3,1,1,1\r\n";

// Plays turns 1 to 3, then goes back to 2 and to 1. Each run builds on the history the one before
// it left, so the steps cannot be reordered.
TEST_F(HistoryGame, OverSeveralTurnsTheWholeHistoryAndTheChanges) {
  Turn(1, kTurn1);
  ExpectRun({"/JSON", "/HIST"}, kCsv1);
  // The first night: nothing to compare with yet.
  EXPECT_EQ(ReadFile(dir / "Rankvold.json"),
            JsonWith("  \"changes\": [],\n"
                     "  \"history\": [\n"
                     "    {\"turn\": 1, \"races\": [\n"
                     "      {\"name\": \"The Feds\", \"score\": 1000, \"planets\": 10, "
                     "\"starbases\": 1, \"capitalShips\": 5, \"freighters\": 3},\n"
                     "      {\"name\": \"Lizards\", \"score\": 900, \"planets\": 9, \"starbases\": "
                     "1, \"capitalShips\": 4, \"freighters\": 2},\n"
                     "      {\"name\": \"Fe,d \\\"Q\\\"\", \"score\": 500, \"planets\": 5, "
                     "\"starbases\": 0, \"capitalShips\": 2, \"freighters\": 1},\n"
                     "      {\"name\": \"Alpha\", \"score\": 300, \"planets\": 3, \"starbases\": "
                     "0, \"capitalShips\": 1, \"freighters\": 1},\n"
                     "      {\"name\": \"Alpha\", \"score\": 200, \"planets\": 2, \"starbases\": "
                     "0, \"capitalShips\": 1, \"freighters\": 0}\n"
                     "    ]}\n"
                     "  ]\n}\n"));
  Turn(2, kTurn2);
  // The other styles record the same turn: the lines are replaced.
  ExpectRun({"/TEXT", "/HIST"}, kCsv2);
  // The /TEXT run has already recorded turn 2. The changes must still be taken against turn 1;
  // against the recorded turn 2 they would all be 0.
  ExpectRun({"/JSON", "/HIST"}, kCsv2);
  const std::string json = ReadFile(dir / "Rankvold.json");
  // The first race of a name is matched with the first of that name in the turn before, the second
  // with the second. So one Alpha goes from 300 to 250, which is -50, and the other from 200 to
  // 310, which is 110. Without /SORT a rank is the row in Score.Log, so Alpha with 250 ranks above
  // The Feds with 950.
  const std::string changes =
      "  \"changes\": [\n"
      "    {\"slot\": 1, \"name\": \"Lizards\", \"score\": 300, \"planets\": 3, \"starbases\": 1, "
      "\"capitalShips\": 2, \"freighters\": 0, \"rankBefore\": 2, \"rank\": 1},\n"
      "    {\"slot\": 2, \"name\": \"Alpha\", \"score\": -50, \"planets\": -1, \"starbases\": 0, "
      "\"capitalShips\": 0, \"freighters\": -1, \"rankBefore\": 4, \"rank\": 2},\n"
      "    {\"slot\": 3, \"name\": \"The Feds\", \"score\": -50, \"planets\": -1, \"starbases\": "
      "0, \"capitalShips\": 0, \"freighters\": 1, \"rankBefore\": 1, \"rank\": 3},\n"
      "    {\"slot\": 4, \"name\": \"Alpha\", \"score\": 110, \"planets\": 1, \"starbases\": 1, "
      "\"capitalShips\": 0, \"freighters\": 1, \"rankBefore\": 5, \"rank\": 4},\n"
      "    {\"slot\": 5, \"name\": \"Fe,d \\\"Q\\\"\", \"score\": -100, \"planets\": -1, "
      "\"starbases\": 0, \"capitalShips\": 0, \"freighters\": 0, \"rankBefore\": 3, \"rank\": 5}\n"
      "  ],\n";
  // The cut leaves the board and the changes. Without a history key, find would give npos and the
  // whole file would be compared, closing brace included, and fail.
  EXPECT_EQ(json.substr(0, json.find("  \"history\"")), JsonWith(changes));

  Turn(3, kTurn3);
  ExpectRun({"/JSON", "/HIST"}, kCsv3);
  // Alpha Two has no counterpart in turn 2 and so no entry. The one Alpha left is matched with the
  // first of turn 2: 260 - 250 = 10, from rank 2 to 3.
  const std::string json3 = ReadFile(dir / "Rankvold.json");
  EXPECT_EQ(
      json3.substr(0, json3.find("  \"history\"")),
      JsonWith(
          "  \"changes\": [\n"
          "    {\"slot\": 1, \"name\": \"Lizards\", \"score\": 300, \"planets\": 2, \"starbases\": "
          "0, \"capitalShips\": 1, \"freighters\": 1, \"rankBefore\": 1, \"rank\": 1},\n"
          "    {\"slot\": 2, \"name\": \"The Feds\", \"score\": -50, \"planets\": -1, "
          "\"starbases\": 0, \"capitalShips\": 0, \"freighters\": 0, \"rankBefore\": 3, \"rank\": "
          "2},\n"
          "    {\"slot\": 3, \"name\": \"Alpha\", \"score\": 10, \"planets\": 0, \"starbases\": 0, "
          "\"capitalShips\": 0, \"freighters\": 0, \"rankBefore\": 2, \"rank\": 3}\n"
          "  ],\n"));
  // Adding a turn or replacing the newest one drops no other turn, so no backup has been made up
  // to here.
  EXPECT_FALSE(fs::exists(PathOf(dir / "Rankvold.csv.bak")));

  // Going back to turn 2: turn 3 dropped, the history as it was kept aside.
  Turn(2, kTurn2);
  ExpectRun({"/ANSI", "/HIST"}, kCsv2);
  EXPECT_EQ(ReadFile(dir / "Rankvold.csv.bak"), kCsv3);
  // A new game from turn 1 in the same directory.
  Turn(1, kTurn1);
  ExpectRun({"/ANSI", "/HIST"}, kCsv1);
  // There is one backup, holding the history from just before this run; the kCsv3 kept a step
  // earlier has been overwritten.
  EXPECT_EQ(ReadFile(dir / "Rankvold.csv.bak"), kCsv2);
}

// /SORT: the turn recorded in score order, so that the ranks then and now
// are the rows of the sorted boards. Of two races of one name the higher
// score is now the first, and is matched with the first of the turn before.
TEST_F(HistoryGame, WithSortTheTurnIsRecordedAndRankedInScoreOrder) {
  Turn(1, kTurn1);
  ExpectRun({"/JSON", "/HIST", "/SORT"}, kCsv1);
  Turn(2, kTurn2);
  // Score.Log has the Alpha with 250 first. Sorted, 310 comes first and meets the 300 of turn 1,
  // giving 10, and 250 meets 200, giving 50; in log order the figures would be -50 and 110. The
  // option is in small letters this time and must work the same.
  ExpectRun({"/JSON", "/HIST", "/sort"}, kCsv1 +
                                             "2,Lizards,1200,12,2,6,2\r\n"
                                             "2,The Feds,950,9,1,5,4\r\n"
                                             "2,\"Fe,d \"\"Q\"\"\",400,4,0,2,1\r\n"
                                             "2,Alpha,310,3,1,1,1\r\n"
                                             "2,Alpha,250,2,0,1,0\r\n");
  const std::string json = ReadFile(dir / "Rankvold.json");
  const std::size_t changes = json.find("  \"changes\"");
  // Ends the test here, because substr would throw with npos as its start.
  ASSERT_NE(changes, std::string::npos);
  EXPECT_EQ(
      json.substr(changes, json.find("  \"history\"") - changes),
      "  \"changes\": [\n"
      "    {\"slot\": 1, \"name\": \"Lizards\", \"score\": 300, \"planets\": 3, \"starbases\": 1, "
      "\"capitalShips\": 2, \"freighters\": 0, \"rankBefore\": 2, \"rank\": 1},\n"
      "    {\"slot\": 2, \"name\": \"The Feds\", \"score\": -50, \"planets\": -1, \"starbases\": "
      "0, \"capitalShips\": 0, \"freighters\": 1, \"rankBefore\": 1, \"rank\": 2},\n"
      "    {\"slot\": 3, \"name\": \"Fe,d \\\"Q\\\"\", \"score\": -100, \"planets\": -1, "
      "\"starbases\": 0, \"capitalShips\": 0, \"freighters\": 0, \"rankBefore\": 3, \"rank\": 3},\n"
      "    {\"slot\": 4, \"name\": \"Alpha\", \"score\": 10, \"planets\": 0, \"starbases\": 1, "
      "\"capitalShips\": 0, \"freighters\": 0, \"rankBefore\": 4, \"rank\": 4},\n"
      "    {\"slot\": 5, \"name\": \"Alpha\", \"score\": 50, \"planets\": 0, \"starbases\": 0, "
      "\"capitalShips\": 0, \"freighters\": 0, \"rankBefore\": 5, \"rank\": 5}\n"
      "  ],\n");
  // The board's own races in the same order.
  EXPECT_NE(json.find("  \"races\": [\n    {\"slot\": 1, \"name\": \"Lizards\", \"score\": 1200"),
            std::string::npos);
}

// A full history whose turns each bring ten names never seen again: the
// oldest turns are left out with their names, the one name of every turn
// is still matched across turns.
TEST_F(HistoryGame, TheNewest1000TurnsAreKeptWhateverTheirNames) {
  // Gives a turn eleven lines: The Feds, whose score is the turn number, and ten races named after
  // the turn, such as T5 R1 to T5 R10.
  auto lines = [](int turn) {
    std::string text = std::to_string(turn) + ",The Feds," + std::to_string(turn) + ",1,1,1,1\r\n";
    for (int race = 1; race <= 10; ++race) {
      text += std::to_string(turn) + ",T" + std::to_string(turn) + " R" + std::to_string(race) +
              "," + std::to_string(race) + ",0,0,0,0\r\n";
    }
    return text;
  };
  std::string csv = kHeader;
  std::string kept = kHeader;
  // These 1003 turns and the new one make 1004, four over the limit, so turns 1 to 4 go and turn 5
  // becomes the oldest.
  for (int turn = 1; turn <= 1003; ++turn) {
    csv += lines(turn);
    if (turn >= 5) kept += lines(turn);
  }
  WriteFile(dir / "Rankvold.csv", csv);
  Turn(1004, {{"The Feds", 2000, 10, 1, 5, 3}, {"Lizards", 900, 9, 1, 4, 2}});
  ExpectRun({"/JSON", "/HIST"}, kept +
                                    "1004,The Feds,2000,10,1,5,3\r\n"
                                    "1004,Lizards,900,9,1,4,2\r\n");
  // In turn 1003 The Feds had a score of 1003 and 1 in every other column, so the changes are 2000
  // - 1003 = 997 and 10 - 1 = 9 planets. Lizards is not in that turn and gets no entry.
  const std::string json = ReadFile(dir / "Rankvold.json");
  EXPECT_EQ(json.substr(0, json.find("  \"history\"")),
            JsonWith("  \"changes\": [\n"
                     "    {\"slot\": 1, \"name\": \"The Feds\", \"score\": 997, \"planets\": 9, "
                     "\"starbases\": 0, \"capitalShips\": 4, \"freighters\": 2, \"rankBefore\": "
                     "1, \"rank\": 1}\n"
                     "  ],\n"));
  EXPECT_NE(json.find("    {\"turn\": 5, \"races\": [\n"
                      "      {\"name\": \"The Feds\", \"score\": 5, \"planets\": 1, "
                      "\"starbases\": 1, \"capitalShips\": 1, \"freighters\": 1},\n"
                      "      {\"name\": \"T5 R1\", \"score\": 1, "),
            std::string::npos);
  // The blank after T4 keeps the search from hitting names such as T40 R1, which are kept.
  EXPECT_EQ(json.find("\"T4 R"), std::string::npos);
}

TEST_F(HistoryGame, FoundInAnyLetterCaseAndNotKeptWithoutTheOption) {
  Turn(2, kTurn2);
  ExpectRun({"/TEXT"}, "");
  EXPECT_FALSE(fs::exists(PathOf(dir / "Rankvold.csv")));
  // A run with no style records nothing either.
  EXPECT_EQ(Run({"/HIST"}).standardError,
            ConsoleLines(kStart + "No board style was given, so no board was written.\n"));
  EXPECT_FALSE(fs::exists(PathOf(dir / "Rankvold.csv")));
  // Turn 2 must be added to this file; a new Rankvold.csv beside it would start without turn 1.
  WriteFile(dir / "RANKVOLD.CSV", kCsv1);
  ProgramRun run = Run({"/TEXT", "/HIST"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(dir / "RANKVOLD.CSV"), kCsv2);
  // Where the file system ignores letter case, both names lead to one file, so Rankvold.csv may
  // exist if it is that same file. Elsewhere it must not exist.
  EXPECT_FALSE(fs::exists(PathOf(dir / "Rankvold.csv")) &&
               !fs::equivalent(PathOf(dir / "Rankvold.csv"), PathOf(dir / "RANKVOLD.CSV")));
}

TEST_F(HistoryGame, AHistoryThatCannotBeReadIsLeftAsItIsAndTheBoardWritten) {
  Turn(3, kTurn3);
  // This board, made without /HIST, is what each case is compared with: a bad history must not
  // change a byte of it.
  ASSERT_EQ(Run({"/ANSI", "/NAME=expected.ans"}).exitCode, 0);
  const std::string board = ReadFile(dir / "expected.ans");
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"not CSV", "Race,Score\r\nFeds,100\r\n", "line 1"},
      {"cut in a line", kCsv2.substr(0, kCsv2.size() - 6), "line 11"},
      {"cut before its last line end", kCsv2.substr(0, kCsv2.size() - 2), "line 11"},
      {"LF line ends, cut before the last",
       "turn,name,score,planets,starbases,capitalShips,"
       "freighters\n1,Feds,1,2,3,4,5",
       "line 2"},
      {"a field too many", kHeader + "1,Feds,1,2,3,4,5,6\r\n", "line 2"},
      {"a number that is not one", kHeader + "1,Feds,1,2,x,4,5\r\n", "line 2"},
      {"turns out of order", kCsv2 + "1,Feds,1,2,3,4,5\r\n", "line 12"},
      {"an open quote", kHeader + "1,\"Feds,1,2,3,4,5\r\n", "line 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "Rankvold.csv", c.bytes);
    // Removes the board of the case before, so the comparison below can pass only on one that this
    // run wrote.
    fs::remove(PathOf(dir / "Rankvold.ANS"));
    ProgramRun run = Run({"/ANSI", "/HIST"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError,
              ConsoleLines(kStart + kUnreadable + "  Rankvold.csv: " + c.reason + "\n"));
    EXPECT_EQ(ReadFile(dir / "Rankvold.csv"), c.bytes);
    EXPECT_EQ(ReadFile(dir / "Rankvold.ANS"), board);
    EXPECT_FALSE(fs::exists(PathOf(dir / "Rankvold.csv.bak")));
  }
}

// Saved by a spreadsheet or an editor with LF line ends: read as one of
// ours, and written back with CR LF.
TEST_F(HistoryGame, AHistoryWithUnixLineEndsIsReadAndWrittenBackWhole) {
  std::string unix;
  for (char c : kCsv2) {
    if (c != '\r') unix += c;
  }
  // The three bytes are the UTF-8 byte order mark. It must not be taken for part of the first
  // column name, and kCsv3 has none, so the run must also drop it.
  WriteFile(dir / "Rankvold.csv", "\xEF\xBB\xBF" + unix);
  Turn(3, kTurn3);
  ExpectRun({"/TEXT", "/HIST"}, kCsv3);
}

TEST_F(HistoryGame, AReadOnlyHistoryIsLeftAsItIsWhileTheDataShowsTheTurn) {
  Turn(3, kTurn3);
  WriteFile(dir / "Rankvold.csv", kCsv2);
  // By default permissions replaces the whole mode, so every write bit goes.
  fs::permissions(PathOf(dir / "Rankvold.csv"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ProgramRun run = Run({"/JSON", "/HIST"});
  // Write access comes back before the checks, so a failed one does not leave the file read-only.
  fs::permissions(PathOf(dir / "Rankvold.csv"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            ConsoleLines(kStart + kUnreadable + "  Rankvold.csv: Access denied\n"));
  EXPECT_EQ(ReadFile(dir / "Rankvold.csv"), kCsv2);
  // Turn 3 reaches the data from the logs, although the history file could not take it.
  const std::string json = ReadFile(dir / "Rankvold.json");
  EXPECT_NE(json.find("    {\"turn\": 3, \"races\": [\n"), std::string::npos);
}

}  // namespace
