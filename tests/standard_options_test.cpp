// --help and --version of both programs, run as built: what they print on
// standard output, that the console stays silent, and that they touch
// nothing in the directory they would otherwise work on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/version.h"
#include "tests/support/expected_help.h"
#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

// The leading std::string makes each + a string concatenation, since two character pointers cannot
// be added. The pieces from other files are constants initialized at compile time, so building
// this before main does not depend on the order in which files are initialized.
const std::string kRankvoldHelp =
    std::string(
        "VGA Planets Score Board Generator. Version I.I\n"
        "For use with Halvorsk's Game of Economic Conquest.\n"
        "\n") +
    kExpectedHelpTable +
    "  [ ] /Utf8 : Generates the ANSI ScoreBoard in UTF-8 (Rankvold.utf8).\n"
    "  [ ] /Sync : Generates a Synchronet Ctrl-A ScoreBoard (Rankvold.msg).\n"
    "  [ ] /Pipe : Generates a Mystic/WWIV pipe-code ScoreBoard (Rankvold.asc).\n"
    "  [ ] /Html : Generates a web page of the ScoreBoard (Rankvold.html).\n"
    "  [ ] /Json : Generates the ScoreBoard's data for the web (Rankvold.json).\n"
    "  { } /Sauce : Adds a SAUCE record to a Text or Ansi ScoreBoard.\n"
    "  { } /Hist : Keeps the score history (Rankvold.csv); Html and Json show it.\n"
    "  { } /Sort : Lists the races by score, highest first, equal ones as logged.\n"
    "  { } /Quiet : Leaves out the start-up lines; every other message stays.\n"
    "\n"
    "  A parameter that is none of these is ignored, and said so. Of several\n"
    "  styles only the last is written; without one, nothing is: exit code 1.\n"
    "\n"
    "  --help : Shows this screen.  --version : Shows the version.\n" +
    kExpectedGameDirectoryHelpLine + kExpectedBoardManualHelpLine;

// Six pieces differ by system, and each brings its own line ends. One joint falls inside a
// sentence: the text for code 75 breaks off after "(Dos" and kExpectedProgramEndedHelpLine goes on
// with "Error #N)", so neither side can be reworded alone.
const std::string kDailyhostHelp =
    std::string(
        "Usage: dailyhost [--dry-run [--day=DAY]] [--log=FILE] [--time-limit=TIME]\n"
        "                 [--backup=N] [--quiet] | --help | --version\n"
        "\n"
        "Runs tonight's VGA Planets games of the HKTD! door. Start it in the door\n"
        "directory, once a day; it needs no argument and asks nothing.\n"
        "\n"
        "Reads, in the current directory:\n"
        "  KTDDOOR.CFG   line 3: the number of games (at most 30 are run)\n") +
    kExpectedComputerPlayerListHelpLine +
    "  GAMENAME.CFG  line n: game n's weekdays, the last 7 characters, Sunday\n"
    "                first; a 1 makes the game due on that day\n"
    "Starts, for each game due today, one after the other, waiting for each:\n" +
    kExpectedComputerPlayerHelpLines + kExpectedHostHelpLine +
    "Deletes KTDPGFS.DAT at the end: the door writes it anew. A game hosted\n"
    "today already (the journal .dailyhost-journal) is not hosted again.\n"
    "\n"
    "Options:\n"
    "  --dry-run           show what a run would start, game by game; start,\n"
    "                      change and lock nothing\n"
    "  --day=DAY           with --dry-run: for DAY (sat or Saturday) instead\n"
    "  --log=FILE          add a line for every event of the run to FILE\n"
    "  --time-limit=TIME   end a program that runs longer (90m, 2h, 600s)\n"
    "  --backup=N          copy each game directory first, keeping N copies\n"
    "  --quiet             say only what went wrong: no line for a game not due\n"
    "                      or hosted already; what the programs write goes only\n"
    "                      into the --log FILE\n"
    "\n"
    "Exit codes:\n"
    "  0     the run is complete and every program it started ended with 0\n"
    "  1     KTDDOOR.CFG, KTDPGFS.DAT or GAMENAME.CFG cannot be read, another\n"
    "        dailyhost run holds the directory, its lock file .dailyhost-lock\n"
    "        or the --log file cannot be opened: nothing was started\n"
    "  64    an argument was refused: nothing was read or started\n"
    "  75    the run is complete, but a program could not be started (Dos\n" +
    kExpectedProgramEndedHelpLine +
    "  106   a number in KTDDOOR.CFG is malformed: nothing was started\n"
    "  other a read, or the final delete of KTDPGFS.DAT, failed: the DOS error\n"
    "        number (5: KTDPGFS.DAT is read-only), reported on standard output\n" +
    kExpectedStopHelpLines + kExpectedLauncherManualHelpLine;

const std::string kExamples = EXAMPLES_DIR;

// A copy of what the program works on when it runs: the sample game's logs
// for rankvold, the sample door for dailyhost.
void CopySample(const std::string& program, const std::string& dir) {
  // Any program other than RANKVOLD_PATH gets the door, so a third program would need its own
  // branch here.
  std::string sample = program == RANKVOLD_PATH ? kExamples + "/game1" : kExamples + "/door";
  // A recursive copy of a directory puts its contents into `dir` and creates `dir` itself if it is
  // absent, but not its parents. Callers therefore name a new folder directly below an existing
  // scratch directory.
  fs::copy(PathOf(sample), PathOf(dir), fs::copy_options::recursive);
}

// Every file below `dir` with its bytes, to see that nothing changed.
std::vector<std::string> Snapshot(const std::string& dir) {
  // A regular file becomes "name: bytes" and anything else its bare name. A file that is added,
  // removed, renamed or rewritten with other bytes thus changes the list; a new time stamp alone
  // does not.
  std::vector<std::string> snapshot;
  for (const std::string& entry : ListTree(dir)) {
    std::string path = dir + "/" + entry;
    snapshot.push_back(entry + (fs::is_regular_file(PathOf(path)) ? ": " + ReadFile(path) : ""));
  }
  return snapshot;
}

// An aggregate, so the table below can fill it in braces; rows that leave out the last value run
// without a terminal.
struct OptionCase {
  const char* program;
  std::vector<std::string> arguments;
  std::string output;
  bool terminal = false;  // the console, standard error, on a terminal
};

// Every case gets a fresh copy of the sample, so one run cannot hide or cause a change seen in
// another. Exit code, both outputs and the directory are checked each time.
TEST(StandardOptions, AnswerOnStandardOutputAloneAndTouchNothing) {
  const std::string rankvoldVersion = std::string("rankvold ") + kProjectVersion + "\n";
  const std::string dailyhostVersion = std::string("dailyhost ") + kProjectVersion + "\n";
  // The rows with "tonight" show that an argument dailyhost does not know causes no refusal when a
  // standard option stands before or after it.
  const OptionCase cases[] = {
      {RANKVOLD_PATH, {"--help"}, kRankvoldHelp},
      {RANKVOLD_PATH, {"--help"}, kRankvoldHelp, true},
      {RANKVOLD_PATH, {"--version"}, rankvoldVersion},
      {RANKVOLD_PATH, {"--version"}, rankvoldVersion, true},
      // --help anywhere wins, over a style and over --version.
      {RANKVOLD_PATH, {"/ANSI", "/GDIR=./", "--help"}, kRankvoldHelp},
      {RANKVOLD_PATH, {"--version", "/TEXT", "--help"}, kRankvoldHelp},
      {RANKVOLD_PATH, {"--help", "--version"}, kRankvoldHelp},
      {RANKVOLD_PATH, {"/TEXT", "--version", "/NAME="}, rankvoldVersion},
      {DAILYHOST_PATH, {"--help"}, kDailyhostHelp},
      {DAILYHOST_PATH, {"--help"}, kDailyhostHelp, true},
      {DAILYHOST_PATH, {"--version"}, dailyhostVersion},
      {DAILYHOST_PATH, {"tonight", "--version", "--help"}, kDailyhostHelp},
      {DAILYHOST_PATH, {"--version", "tonight"}, dailyhostVersion},
  };
  for (const OptionCase& c : cases) {
    // Only this row is passed over where no pseudo terminal can be had; skipping the whole test
    // would lose the plain rows too.
    if (c.terminal && !PseudoTerminalsAvailable()) continue;
    // All rows share the same checks, so the label tells them apart in a failure, for example
    // "rankvold --version (console on a terminal)".
    std::string label = fs::path(c.program).filename().string();
    for (const std::string& argument : c.arguments) label += " " + argument;
    if (c.terminal) label += " (console on a terminal)";
    TemporaryDirectory scratch;
    std::string dir = scratch / "work";
    CopySample(c.program, dir);
    // Taken after the copy and before the run, so the sample's own files are part of the state to
    // be kept.
    std::vector<std::string> before = Snapshot(dir);

    ProgramRun run =
        RunProgram(c.program, c.arguments, {.workingDirectory = dir, .pseudoTerminal = c.terminal});
    EXPECT_EQ(run.exitCode, 0) << label;
    EXPECT_EQ(run.standardOutput, ConsoleLines(c.output)) << label;
    // A normal run of rankvold writes "Processing.. Please wait.." here, so an empty standard
    // error also shows that the option was answered without the start-up lines.
    EXPECT_EQ(run.standardError, "") << label;
    EXPECT_EQ(Snapshot(dir), before) << label;
  }
}

// Only the exact spellings are the standard options: the rest stays what it
// always was, an argument that is ignored, and said so.
}  // namespace

// A const object at namespace scope is private to its file unless it was first declared extern.
// This declaration, outside the unnamed namespace, lets the POSIX test link to the same list.
extern const std::vector<std::string> kLookalikes;
// Near misses of the two options: other case, a value added, dashes missing or one too many, a
// word cut short or lengthened. The next test spells out one message for each in this order, so a
// change here needs the same change there; the POSIX test passes them one at a time.
const std::vector<std::string> kLookalikes = {"-h",         "--HELP", "--Help", "--help=yes",
                                              "help",       "-V",     "-v",     "--vers",
                                              "--versions", "-help",  "--",     "---help"};

namespace {

// Runs rankvold with and without the lookalikes and compares the boards, so the ignored arguments
// may add messages but must not alter the file.
TEST(StandardOptions, LookalikesLeaveTheBoardRunAsItWas) {
  TemporaryDirectory plain;
  // Both runs write game/Rankvold.TXT, so they need separate directories; in a shared one the
  // second would replace the first.
  TemporaryDirectory withLookalikes;
  for (const TemporaryDirectory* dir : {&plain, &withLookalikes}) {
    CopySample(RANKVOLD_PATH, dir->path() + "/game");
  }
  std::vector<std::string> arguments = kLookalikes;
  // Comes last on purpose of the check: the style must still be taken after all twelve lookalikes,
  // even after "--", which many programs read as the end of the options.
  arguments.push_back("/TEXT");
  // The logs lie in the working directory itself, so no /GDir is needed.
  ProgramRun expected = RunProgram(RANKVOLD_PATH, {"/TEXT"}, {.workingDirectory = plain / "game"});
  ProgramRun run =
      RunProgram(RANKVOLD_PATH, arguments, {.workingDirectory = withLookalikes / "game"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput, "");
  // The whole text is compared, so the messages must come once each, in the order of the
  // arguments, after the start-up line.
  EXPECT_EQ(run.standardError, ConsoleLines("\nProcessing.. Please wait..\n"
                                            "Unknown parameter ignored: -h\n"
                                            "Unknown parameter ignored: --HELP\n"
                                            "Unknown parameter ignored: --Help\n"
                                            "Unknown parameter ignored: --help=yes\n"
                                            "Unknown parameter ignored: help\n"
                                            "Unknown parameter ignored: -V\n"
                                            "Unknown parameter ignored: -v\n"
                                            "Unknown parameter ignored: --vers\n"
                                            "Unknown parameter ignored: --versions\n"
                                            "Unknown parameter ignored: -help\n"
                                            "Unknown parameter ignored: --\n"
                                            "Unknown parameter ignored: ---help\n"));
  // ASSERT rather than EXPECT: without a successful plain run there is no reference board, and the
  // comparison below would mean nothing.
  ASSERT_EQ(expected.exitCode, 0);
  EXPECT_EQ(ReadFile(withLookalikes / "game/Rankvold.TXT"), ReadFile(plain / "game/Rankvold.TXT"));
}

}  // namespace
