// rankvold end to end: boards built from fixture logs, compared byte for
// byte with the expected files of tests/data/boards, and the board file's
// name, layout and replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/board_fixture.h"

namespace {

namespace fs = std::filesystem;

// Splits at CR LF; the text after the last CR LF is returned as a last piece.
std::vector<std::string> Lines(const std::string& bytes) {
  // "a\r\nb\r\n" gives "a", "b" and "", and empty input gives one empty piece. The result
  // therefore has one piece more than there are CR LF pairs, and callers must allow for the last
  // one.
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The search is for the pair, and end + 2 steps over both of its bytes. A CR or LF that stands
  // alone stays inside its piece, which the line layout test relies on to find one.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  lines.push_back(bytes.substr(start));
  return lines;
}

// --- Whole boards ------------------------------------------------------------

TEST(Boards, ByteForByteAsExpected) {
  // One run of the program: the logs to start from, its arguments, and the two files that must
  // then be equal.
  struct Case {
    std::string logSet;
    std::vector<std::string> arguments;
    std::string board;     // in the game directory
    std::string expected;  // in tests/data/boards/expected
  };
  // The rows also vary the order of the options and their letter case ("/cat", "/Ansi", "/json"),
  // so both are covered along with the boards.
  std::vector<Case> cases = {
      {"eleven", {"/ANSI", "/GDIR=game1/", "/GNUM=10"}, "Rankvold.ANS", "eleven.ans"},
      {"three", {"/CAT", "/GNUM=2", "/GDIR=game1/"}, "Rankvold.BBS", "three.bbs"},
      {"four", {"/TEXT", "/GDIR=game1/"}, "Rankvold.TXT", "four.txt"},
      {"four", {"/ANSI", "/GDIR=game1/"}, "Rankvold.ANS", "four.ans"},
      {"four", {"/GDIR=game1/", "/cat"}, "Rankvold.BBS", "four.bbs"},
      {"one", {"/Ansi", "/GDIR=game1/", "/GNUM=999"}, "Rankvold.ANS", "one.ans"},
      // Names that hold board-program codes; scores as wide as the log has.
      {"names", {"/TEXT", "/GDIR=game1/", "/GNUM=3"}, "Rankvold.TXT", "names.txt"},
      {"names", {"/ANSI", "/GDIR=game1/", "/GNUM=3"}, "Rankvold.ANS", "names.ans"},
      {"names", {"/CAT", "/GDIR=game1/", "/GNUM=3"}, "Rankvold.BBS", "names.bbs"},
      {"big", {"/TEXT", "/GDIR=game1/", "/GNUM=4"}, "Rankvold.TXT", "big.txt"},
      {"big", {"/ANSI", "/GDIR=game1/", "/GNUM=4"}, "Rankvold.ANS", "big.ans"},
      {"one", {"/json", "/GDIR=game1/", "/GNUM=999"}, "Rankvold.json", "one.json"},
      // Negative shares that round to 0: "-O" on the board, 0 in the data.
      {"sign", {"/TEXT", "/GDIR=game1/", "/GNUM=5"}, "Rankvold.TXT", "sign.txt"},
      {"sign", {"/ANSI", "/GDIR=game1/", "/GNUM=5"}, "Rankvold.ANS", "sign.ans"},
      {"sign", {"/JSON", "/GDIR=game1/", "/GNUM=5"}, "Rankvold.json", "sign.json"},
  };
  // The styles for today's board programs and the web, on every system the
  // same bytes.
  const struct {
    const char* logSet;
    const char* gameNumber;
  } games[] = {{"four", "/GNUM=1"}, {"names", "/GNUM=3"}, {"big", "/GNUM=4"}};
  const struct {
    const char* option;
    const char* extension;
  } styles[] = {
      {"/Utf8", "utf8"}, {"/SYNC", "msg"}, {"/pipe", "asc"}, {"/Html", "html"}, {"/JSON", "json"}};
  // Three games by five styles add 15 cases. "four" with "/Utf8" must write Rankvold.utf8 with the
  // bytes of four.utf8, so the extension serves both the board's name and the expected file's.
  for (const auto& g : games) {
    for (const auto& style : styles) {
      cases.push_back({g.logSet,
                       {style.option, "/GDIR=game1/", g.gameNumber},
                       std::string("Rankvold.") + style.extension,
                       std::string(g.logSet) + "." + style.extension});
    }
  }
  // /SORT in every style, on races whose scores are equal in pairs.
  const struct {
    const char* option;
    const char* board;
    const char* expected;
  } sorted[] = {
      {"/TEXT", "Rankvold.TXT", "ties-sort.txt"},   {"/ANSI", "Rankvold.ANS", "ties-sort.ans"},
      {"/CAT", "Rankvold.BBS", "ties-sort.bbs"},    {"/UTF8", "Rankvold.utf8", "ties-sort.utf8"},
      {"/SYNC", "Rankvold.msg", "ties-sort.msg"},   {"/PIPE", "Rankvold.asc", "ties-sort.asc"},
      {"/HTML", "Rankvold.html", "ties-sort.html"}, {"/JSON", "Rankvold.json", "ties-sort.json"},
  };
  for (const auto& s : sorted) {
    cases.push_back({"ties", {"/Sort", s.option, "/GDIR=game1/", "/GNUM=5"}, s.board, s.expected});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // A new game directory for each case: a board left by an earlier case would break the exact
    // file list below.
    Game game(c.logSet);
    ProgramRun run = game.Run(c.arguments);
    // ASSERT leaves the whole test body, so a run that hangs also ends the cases after it instead
    // of waiting out each one.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(ReadFile(game / ("game1/" + c.board)), Expected(c.expected));
    // Nothing else is left behind, no temporary file in particular.
    std::vector<std::string> files = {"game1", "game1/Error.Log", "game1/Score.Log",
                                      "game1/" + c.board};
    // The board was appended last but belongs between Error.Log and Score.Log; the vectors are
    // compared element by element, so the order counts.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(ListTree(game.path()), files);
  }
}

TEST(Boards, TextBoardIs21LinesOf79CharactersAndCrLf) {
  Game game("four");
  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
  ASSERT_EQ(run.exitCode, 0);
  std::string board = ReadFile(game / "game1/Rankvold.TXT");
  // 79 characters and CR LF make 81 bytes a row: 21 * 81 = 1701.
  EXPECT_EQ(board.size(), 21u * 81u);
  std::vector<std::string> lines = Lines(board);
  // 21 rows and the empty piece that Lines returns after the last CR LF. ASSERT, as the loop below
  // indexes the first 21.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines.back(), "");  // nothing after the last CR LF
  for (std::size_t i = 0; i < 21; ++i) EXPECT_EQ(lines[i].size(), 79u) << "row " << i + 1;
}

TEST(Boards, LineLayoutFiveLinesInAnsiTwentyOneOtherwiseNoEndOfFileMark) {
  // Rows 1 to 21 each on a line, the first after `clear`.
  auto rowByRowWithout = [](const std::string& clear, const std::string& start) {
    std::vector<std::string> lines(21, start);
    lines[0] = clear + start;
    return lines;
  };
  const std::vector<std::string> rowByRow = {
      "\x1b[1;1H@CLS@", "\x1b[2;1H",  "\x1b[3;1H",  "\x1b[4;1H",  "\x1b[5;1H",  "\x1b[6;1H",
      "\x1b[7;1H",      "\x1b[8;1H",  "\x1b[9;1H",  "\x1b[10;1H", "\x1b[11;1H", "\x1b[12;1H",
      "\x1b[13;1H",     "\x1b[14;1H", "\x1b[15;1H", "\x1b[16;1H", "\x1b[17;1H", "\x1b[18;1H",
      "\x1b[19;1H",     "\x1b[20;1H", "\x1b[21;1H"};
  // The number of lineStarts is also the number of lines expected. Where five are given, at rows
  // 1, 4, 7, 15 and 18, the rows between follow with no CR LF before them. The /SYNC literal is
  // split before "4 " because a hex escape takes in every hex digit after it: "\x014" would be one
  // character, not \x01 and a "4".
  struct Case {
    const char* option;
    const char* board;
    std::vector<std::string> lineStarts;  // what each line begins with
  } cases[] = {
      {"/ANSI",
       "Rankvold.ANS",
       {"\x1b[1;1H\x1b[2J", "\x1b[4;1H", "\x1b[7;1H", "\x1b[15;1H", "\x1b[18;1H"}},
      {"/CAT", "Rankvold.BBS", rowByRow},
      {"/TEXT", "Rankvold.TXT", std::vector<std::string>(21, " ")},
      {"/UTF8",
       "Rankvold.utf8",
       {"\x1b[1;1H\x1b[2J", "\x1b[4;1H", "\x1b[7;1H", "\x1b[15;1H", "\x1b[18;1H"}},
      // No cursor codes: each row is a line of its own.
      {"/SYNC", "Rankvold.msg",
       rowByRowWithout("\x01L",
                       "\x01N\x01K\x01"
                       "4 ")},
      {"/PIPE", "Rankvold.asc", rowByRowWithout("|CL", "|00|17 ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Game game("eleven");
    ASSERT_EQ(game.Run({c.option, "/GDIR=game1/"}).exitCode, 0);
    std::string board = ReadFile(game / (std::string("game1/") + c.board));
    // 0x1A is the DOS end-of-file mark. These runs have no /SAUCE, the option whose record is
    // preceded by that byte.
    EXPECT_EQ(board.find('\x1a'), std::string::npos);
    if (std::string(c.option) == "/SYNC" || std::string(c.option) == "/PIPE") {
      EXPECT_EQ(board.find('\x1b'), std::string::npos) << "an ANSI sequence";
    }
    // Without two bytes, size() - 2 would wrap round to a huge position and substr would throw.
    ASSERT_GE(board.size(), 2u);
    EXPECT_EQ(board.substr(board.size() - 2), "\r\n");
    std::vector<std::string> lines = Lines(board);
    // Drops the empty piece after the final CR LF, which the check above has shown to be there, so
    // that lines.size() is the true number of lines.
    lines.pop_back();
    // Lines has already taken out the CR LF pairs, so a CR or LF still found in a piece stood
    // without its partner.
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF";
    }
    ASSERT_EQ(lines.size(), c.lineStarts.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // rfind with position 0 can match nowhere but at the start, so this is a prefix test: 0 when
      // the line begins with the text, npos when it does not.
      EXPECT_EQ(lines[i].rfind(c.lineStarts[i], 0), 0u) << "line " << i + 1;
    }
  }
}

// Names that spell @CLS@, a pipe code and a WildCat! colour are shown
// with "?" in every style: no board program finds a code of theirs.
TEST(Boards, NoCodeOfARaceNameSurvivesInAnyStyle) {
  const struct {
    const char* option;
    const char* board;
    int clears;  // the board's own @CLS@
  } cases[] = {
      {"/TEXT", "Rankvold.TXT", 0},  {"/ANSI", "Rankvold.ANS", 0},  {"/CAT", "Rankvold.BBS", 1},
      {"/UTF8", "Rankvold.utf8", 0}, {"/SYNC", "Rankvold.msg", 0},  {"/PIPE", "Rankvold.asc", 0},
      {"/HTML", "Rankvold.html", 0}, {"/JSON", "Rankvold.json", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Game game("names");
    ASSERT_EQ(game.Run({c.option, "/GDIR=game1/"}).exitCode, 0);
    const std::string board = ReadFile(game / (std::string("game1/") + c.board));
    std::size_t clears = 0;
    // The search goes on one byte after each hit, not five, so that codes sharing an "@" are both
    // counted: "@CLS@CLS@" counts as 2.
    for (std::size_t at = board.find("@CLS@"); at != std::string::npos;
         at = board.find("@CLS@", at + 1)) {
      ++clears;
    }
    EXPECT_EQ(clears, static_cast<std::size_t>(c.clears));
    // The clear sequence is looked for together with the bell after it. An ANSI board starts with
    // a clear sequence of its own, so searching for that alone would fail on a correct board.
    for (const char* code : {"|04", "@X1F", "%P", "Pipes|", "\x1b[2J\x07"}) {
      EXPECT_EQ(board.find(code), std::string::npos) << code;
    }
    // The names must still be on the board in their changed form. Otherwise a board that left
    // these races out would pass the checks above.
    EXPECT_NE(board.find("?CLS?"), std::string::npos);
    EXPECT_NE(board.find("?X1F?Pipes?"), std::string::npos);
  }
}

// --- The SAUCE record ----------------------------------------------------------

std::string Today() {
  // The date in local time, as eight digits; with the closing NUL it needs 9 of the 16 bytes.
  std::time_t now = std::time(nullptr);
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", std::localtime(&now));
  return date;
}

// Works from the highest byte down, shifting the value by 8 each time. The bytes A5 06 00 00 give
// 0x6A5 = 1701. The cast to unsigned char matters: a plain char may be signed, and A5 would then
// set all the higher bits. Up to four bytes fit, and at + count must lie within the string.
unsigned LittleEndian(const std::string& bytes, std::size_t at, int count) {
  unsigned value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The file must be the plain board, one 0x1A byte and a record of 128 bytes. The offsets below
// count from the start of the record.
TEST(Sauce, RecordAfterTheTextAndAnsiBoardsReadsBackFieldByField) {
  const struct {
    const char* option;
    const char* board;
    const char* expected;  // the board without the record
    unsigned fileType;
  } cases[] = {
      {"/ANSI", "Rankvold.ANS", "four.ans", 1},
      {"/TEXT", "Rankvold.TXT", "four.txt", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Game game("four");
    // The date is taken on both sides of the run, and the record may hold either: a run that
    // passes midnight would otherwise fail.
    const std::string before = Today();
    ASSERT_EQ(game.Run({"/Sauce", c.option, "/GDIR=game1/"}).exitCode, 0);
    const std::string after = Today();
    const std::string file = ReadFile(game / (std::string("game1/") + c.board));
    const std::string board = Expected(c.expected);
    // Must hold before the fields are read, as the substr calls and indexes below rely on a full
    // record of 128 bytes.
    ASSERT_EQ(file.size(), board.size() + 1 + 128);
    EXPECT_EQ(file.substr(0, board.size()), board);
    EXPECT_EQ(file[board.size()], '\x1a');
    const std::string record = file.substr(board.size() + 1);
    EXPECT_EQ(record.substr(0, 5), "SAUCE");
    EXPECT_EQ(record.substr(5, 2), "00");
    // The title is 26 characters long and is filled up with 9 spaces to the field's 35; it is not
    // ended by a NUL.
    EXPECT_EQ(record.substr(7, 35), "VGA Planets Game 1 Turn 45         ");
    EXPECT_EQ(record.substr(42, 40), std::string(40, ' '));  // author, group
    const std::string date = record.substr(82, 8);
    EXPECT_TRUE(date == before || date == after) << date;
    // The size recorded is that of the board alone, without the 0x1A and the record: for the text
    // board 21 * 81 = 1701.
    EXPECT_EQ(LittleEndian(record, 90, 4), board.size());
    EXPECT_EQ(record[94], 1);  // character data
    EXPECT_EQ(static_cast<unsigned>(record[95]), c.fileType);
    EXPECT_EQ(LittleEndian(record, 96, 2), 80u);  // width
    EXPECT_EQ(LittleEndian(record, 98, 2), 21u);  // lines
    EXPECT_EQ(LittleEndian(record, 100, 4), 0u);
    EXPECT_EQ(record[104], 0);  // comment lines
    EXPECT_EQ(record[105], 0);  // flags
    // The last 22 bytes, 106 to 127: 7 letters and 15 NULs. The NULs are added as a counted string
    // because a literal turned into std::string would stop at the first one.
    EXPECT_EQ(record.substr(106), std::string("IBM VGA") + std::string(15, '\0'));
  }
}

// Each board must equal the expected file for a run without /SAUCE, so even a single byte added at
// the end would fail.
TEST(Sauce, OtherStylesIgnoreIt) {
  const struct {
    const char* option;
    const char* extension;
  } cases[] = {{"/UTF8", "utf8"}, {"/SYNC", "msg"},  {"/PIPE", "asc"},
               {"/HTML", "html"}, {"/JSON", "json"}, {"/CAT", "bbs"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Game game("four");
    ASSERT_EQ(game.Run({c.option, "/SAUCE", "/GDIR=game1/", "/NAME=board"}).exitCode, 0);
    EXPECT_EQ(ReadFile(game / "board"), Expected(std::string("four.") + c.extension));
  }
}

// --- Where the board goes ------------------------------------------------------

TEST(BoardFileName, DefaultNameInGameDirectoryOrNameAloneOrStandardOutput) {
  // Where logDir is empty the arguments have no /GDIR either, and the default name is then
  // expected directly in the directory the program runs in.
  struct Case {
    const char* logDir;
    std::vector<std::string> arguments;
    const char* board;  // empty: standard output
    const char* expected;
  } cases[] = {
      {"", {"/TEXT"}, "Rankvold.TXT", "four.txt"},
      {"game1", {"/ANSI", "/GDIR=game1/"}, "game1/Rankvold.ANS", "four.ans"},
      {"game1", {"/CAT", "/GDIR=game1/"}, "game1/Rankvold.BBS", "four.bbs"},
      // "/NAME=" is used alone: no game directory in front of it.
      {"game1", {"/ANSI", "/GDIR=game1/", "/NAME=scores.ans"}, "scores.ans", "four.ans"},
      {"game1",
       {"/NAME=boards/game1.txt", "/GDIR=game1/", "/text"},
       "boards/game1.txt",
       "four.txt"},
      {"game1", {"/CAT", "/GDIR=game1/", "/NAME="}, "", "four.bbs"},
      {"", {"/NAME=", "/ANSI"}, "", "four.ans"},
      {"game1", {"/HTML", "/GDIR=game1/", "/NAME="}, "", "four.html"},
      {"game1", {"/JSON", "/GDIR=game1/", "/NAME=boards/game1.js"}, "boards/game1.js", "four.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    Game game("four", c.logDir);
    // Made before the first listing, so that the folder does not count as added. It has to exist
    // already: a "/NAME=" in a missing folder is refused, as BoardFailure shows.
    fs::create_directories(PathOf(game / "boards"));
    std::vector<std::string> before = ListTree(game.path());
    ProgramRun run = game.Run(c.arguments);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    std::vector<std::string> added = Added(before, ListTree(game.path()));
    if (*c.board == '\0') {
      // Nothing on standard output before or after the board.
      EXPECT_EQ(run.standardOutput, Expected(c.expected));
      // A board sent to standard output must not leave a file as well, neither under the default
      // name nor as a temporary.
      EXPECT_EQ(added, std::vector<std::string>{});
    } else {
      EXPECT_EQ(run.standardOutput, "");
      EXPECT_EQ(ReadFile(game / c.board), Expected(c.expected));
      EXPECT_EQ(added, std::vector<std::string>{c.board});
    }
  }
}

TEST(BoardFileName, DefaultNameFoundInAnyLetterCase) {
  // An entry that differs from the default name in letter case alone is replaced and keeps its own
  // spelling; no second file appears beside it. Other.ANS shares just the extension and must stay
  // as it was.
  struct Case {
    std::vector<std::string> present;  // entries in the game directory beforehand
    const char* replaced;              // the entry that gets the board
  } cases[] = {
      {{}, "Rankvold.ANS"},
      {{"Rankvold.ANS"}, "Rankvold.ANS"},
      {{"rankvold.ans"}, "rankvold.ans"},
      {{"RANKVOLD.ANS"}, "RANKVOLD.ANS"},
      {{"RankVold.Ans", "Other.ANS"}, "RankVold.Ans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replaced);
    Game game("four");
    // Each old file holds its own name, so the checks below can tell an untouched entry from one
    // that was overwritten or mixed up with another.
    for (const std::string& name : c.present) WriteFile(game / ("game1/" + name), "old " + name);
    ProgramRun run = game.Run({"/ANSI", "/GDIR=game1/"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(ReadFile(game / (std::string("game1/") + c.replaced)), Expected("four.ans"));
    for (const std::string& name : c.present) {
      if (name != c.replaced) {
        EXPECT_EQ(ReadFile(game / ("game1/" + name)), "old " + name);
      }
    }
    std::vector<std::string> expected = {"game1", "game1/Error.Log", "game1/Score.Log"};
    expected.push_back(std::string("game1/") + c.replaced);
    for (const std::string& name : c.present) expected.push_back("game1/" + name);
    std::sort(expected.begin(), expected.end());
    // A replaced entry that was there beforehand has been pushed twice, once as replaced and once
    // from present. unique removes equal neighbours only, so the sort must come first. For the
    // last case, 3 + 1 + 2 names become 5.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(ListTree(game.path()), expected);
  }
}

// --- Replacing the old board ---------------------------------------------------

TEST(BoardReplacement, LongerOldBoardLeavesNothingBehind) {
  Game game("four");
  // 20002 bytes against the 1701 of the new board: writing over the old file without cutting it
  // off would leave a tail of "x".
  WriteFile(game / "game1/Rankvold.TXT", std::string(20000, 'x') + "\r\n");
  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(game / "game1/Rankvold.TXT"), Expected("four.txt"));
  EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
}

// --- Boards that cannot be written ---------------------------------------------

TEST(BoardFailure, PathMessageLeavesTheOldBoardAsItWas) {
  // The first four names cannot be a file at all: a missing folder or a directory. In the last two
  // the board exists but is write-protected, once under a given name and once under the default
  // one.
  struct Case {
    const char* name;      // "/NAME=" value; empty: the default name
    const char* readOnly;  // an existing board without any write bit
  } cases[] = {
      {"nowhere/board.txt", nullptr},
      {"nowhere/deeper/board.txt", nullptr},
      {"game1", nullptr},  // a directory
      {"game1/", nullptr},
      {"locked.txt", "locked.txt"},
      {"", "game1/Rankvold.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game("four");
    // 3011 bytes, more than the new board's 1701, so a board that was cut off, or overwritten only
    // in part, would differ from this.
    const std::string old = "old board\r\n" + std::string(3000, '#');
    if (c.readOnly != nullptr) {
      WriteFile(game / c.readOnly, old);
      SetReadOnly(game / c.readOnly, true);
    }
    std::vector<std::string> before = ListTree(game.path());
    std::vector<std::string> arguments = {"/TEXT", "/GDIR=game1/"};
    // An empty name must leave the option out altogether: "/NAME=" with nothing after it means
    // standard output, not the default name.
    if (*c.name != '\0') arguments.push_back(std::string("/NAME=") + c.name);
    ProgramRun run = game.Run(arguments);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    // Searched for rather than compared whole, because standard error may hold other text around
    // the message.
    EXPECT_NE(run.standardError.find(ConsoleLines(std::string(kBadPath) + "\n")), std::string::npos)
        << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    // The same entries as before: no temporary file, and no "nowhere" folder created on the way.
    EXPECT_EQ(ListTree(game.path()), before);
    if (c.readOnly != nullptr) {
      EXPECT_EQ(ReadFile(game / c.readOnly), old);
      // The protection must survive too: clearing it in order to try the write would be a change
      // to the old board.
      EXPECT_TRUE(IsReadOnly(game / c.readOnly));
    }
  }
}

// --- Atomic replacement --------------------------------------------------------

// A board program showing the file while rankvold runs must always find a
// whole board: the old one or the new one, never an empty or partial file.
TEST(BoardReplacement, ReaderNeverSeesAnEmptyOrPartialBoard) {
  Game game("four");
  const std::string text = Expected("four.txt");
  const std::string wildCat = Expected("four.bbs");
  const std::string board = game / "board";
  // A whole board has to be in place before the reader starts, as a failed open counts as a
  // mismatch.
  WriteFile(board, text);

  // stop and reads are shared between the two threads without a lock, hence atomic. seen is
  // guarded by the mutex while the reader runs; after join it is read without it.
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::mutex mutex;
  std::vector<std::string> seen;  // what did not match either board
  std::thread reader([&] {
    // A limit of its own, so that the reader cannot loop for ever if stop is not set in time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!stop && std::chrono::steady_clock::now() < deadline) {
      std::string content;
      // This text matches neither board, so a moment in which the file is missing or cannot be
      // opened is reported like a partial one.
      if (!ReadWhileReplaceable(board, content)) content = "open failed";
      ++reads;
      if (content != text && content != wildCat) {
        std::lock_guard<std::mutex> lock(mutex);
        // Five samples are enough to show what went wrong. Each has the first 80 bytes and the
        // full size, so an empty file appears as " (0 bytes)".
        if (seen.size() < 5)
          seen.push_back(content.substr(0, 80) + " (" + std::to_string(content.size()) + " bytes)");
      }
    }
  });
  int failedRuns = 0;
  std::string firstFailure;  // how the first failed run ended, to say why
  // Run 0 writes the /CAT board over the text one, and from there the styles alternate, so each
  // successful run changes the contents. Run 59 is odd and writes /TEXT, which is why the file
  // must equal text at the end.
  for (int i = 0; i < 60; ++i) {
    ProgramRun run = game.Run({i % 2 ? "/TEXT" : "/CAT", "/GDIR=game1/", "/NAME=board"});
    // Failures are counted, not asserted, while the reader runs: ASSERT would return from the
    // test, and destroying a std::thread that has not been joined ends the whole process.
    if (!run.timedOut && run.exitCode == 0) continue;
    if (failedRuns++ == 0) {
      firstFailure =
          (run.timedOut ? std::string("timed out") : "exit code " + std::to_string(run.exitCode)) +
          ": " + run.standardOutput + run.standardError;
    }
  }
  stop = true;
  // Must come before seen is examined, and before the locals that the reader holds by reference go
  // out of scope.
  reader.join();
  EXPECT_EQ(failedRuns, 0) << firstFailure;
  // Without at least one read, an empty seen would prove nothing.
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(seen, std::vector<std::string>{});
  EXPECT_EQ(ReadFile(board), text);
  EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
}

}  // namespace
