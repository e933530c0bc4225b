// The launcher's night beyond the door's files: a preview, the journal that
// keeps a game from being hosted twice on one day, and the list that the
// door writes while the run goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/launcher_fixture.h"
#include "tests/support/process_runner.h"

namespace {

// Four games: due every day with a computer player, never due, due on
// Saturdays alone for its host, and past the end of a short GAMENAME.CFG.
void FourGames(const Door& door) {
  door.Games(4, {"1 AL PHA", "2", "3 host only/", "4"},
             {"Alpha 1111111", "Beta 0000000", "Gamma 0000001"});
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// What --dry-run shows for FourGames on `day`.
std::string FourGamesPreview(const Door& door, const std::string& day, bool saturday) {
  std::string cplayer = Quoted(door.In("CPLAYER.EXE"));
  std::string host = Quoted(door.In("HOST.EXE"));
  // The computer player's arguments as the system hands them on: words
  // on POSIX, the tail as it stands on Windows.
  std::string words = Door::kSeparator == '/' ? " \"1\" \"AL\" \"PHA\"" : " \"1 AL PHA\"";
  std::string preview = "GAME1: due on " + day + ": " + cplayer + words + ", then " + host + " " +
                        Quoted(door.In("GAME1")) + "\n";
  preview += "GAME2: not due on " + day + "\n";
  preview += saturday ? "GAME3: due on Saturday: " + host + " " + Quoted(door.In("GAME3")) + "\n"
                      : "GAME3: not due on " + day + "\n";
  preview += "GAME4: not due on " + day + "\n";
  return preview;
}

TEST(DryRun, ShowsEachGameAndWhatItWouldStartTouchingNothing) {
  Door door;
  door.FakePrograms();
  FourGames(door);
  const std::vector<std::string> before = door.Entries();
  const struct {
    std::vector<std::string> arguments;
    std::string day;
    bool saturday;
  } cases[] = {
      {{"--dry-run", "--day=sat"}, "Saturday", true},
      {{"--day", "Monday", "--dry-run"}, "Monday", false},
      {{"--dry-run", "--day=WED"}, "Wednesday", false},
  };
  for (const auto& c : cases) {
    ExpectSame(door.Run({.arguments = c.arguments}),
               {0, "", FourGamesPreview(door, c.day, c.saturday), "", true});
  }
  // Nothing was made, not even the lock file.
  EXPECT_EQ(door.Entries(), before);
}

TEST(DryRun, WorksWhileARunHoldsTheDoorAndSaysWhatItHosted) {
  Door door;
  door.FakeProgram("CPLAYER.EXE");
  door.FakeProgram("HOST.EXE", {.startedMark = "host-started", .waitFor = "release"});
  door.Games(2, {"A", "B/"}, {"1111111", "1111111"});
  Door::Launch night = door.Start();
  ASSERT_TRUE(AppearsWithin(door.Outside("host-started"), 10));
  // The night's list is taken; the preview reads that one. Game 1's host
  // has started: it is in the journal.
  std::string host = Quoted(door.In("HOST.EXE"));
  Observed preview = door.Run({.arguments = {"--dry-run"}});
  EXPECT_EQ(preview.exitCode, 0) << preview.console;
  EXPECT_EQ(preview.console, "");
  std::string wantEnd = ConsoleLines(": " + host + " " + Quoted(door.In("GAME2")) + "\n");
  EXPECT_NE(preview.report.find(ConsoleLines(", hosted today already\nGAME2: due on ")),
            std::string::npos)
      << preview.report;
  EXPECT_EQ(preview.report.substr(preview.report.size() - wantEnd.size()), wantEnd);
  WriteFile(door.Outside("release"), "\n");
  Observed ended = door.Finish(night);
  EXPECT_EQ(ended.exitCode, 0) << ended.console;
}

// A second run on the same day, after the door wrote the list again, hosts
// nothing twice; the journal of another day does not count.
TEST(Journal, AGameIsNotHostedTwiceOnOneDay) {
  Door door;
  door.FakePrograms();
  door.Games(2, {"A", "B"}, {"1111111", "0000000"});
  std::string first = door.ComputerPlayerStart({"A"}) + door.HostStart(1);
  ExpectSame(door.Run(), {0, "No processing today...\n", "", first, false});
  door.Write("KTDPGFS.DAT", Lines({"A", "B"}));
  ExpectSame(door.Run(),
             {0, "GAME1 was hosted today already.\nNo processing today...\n", "", first, false});
  // Edited with a Unix editor, its lines ended by LF alone: still the
  // same journal.
  std::string journal = "1999-12-30 GAME2\n";
  for (char c : ReadFile(door.In(".dailyhost-journal"))) {
    if (c != '\r') journal += c;
  }
  door.Write(".dailyhost-journal", journal);
  door.Write("KTDPGFS.DAT", Lines({"A", "B"}));
  ExpectSame(door.Run(),
             {0, "GAME1 was hosted today already.\nNo processing today...\n", "", first, false});
  // Yesterday's entry: the game is due again.
  door.Write(".dailyhost-journal", "1999-12-31 GAME1\r\n");
  door.Write("KTDPGFS.DAT", Lines({"A", "B"}));
  ExpectSame(door.Run(), {0, "No processing today...\n", "", first + first, false});
}

// The list is the run's own from its start: one that the door writes while
// the host runs (a player logging in at night) stays for the next night.
TEST(GameConfig, AListWrittenDuringTheRunStaysForTheNext) {
  Door door;
  door.FakeProgram("CPLAYER.EXE");
  door.FakeProgram("HOST.EXE", {.startedMark = "host-started", .waitFor = "release"});
  door.Games(1, {"TONIGHT"}, {"1111111"});
  Door::Launch night = door.Start();
  ASSERT_TRUE(AppearsWithin(door.Outside("host-started"), 10));
  door.Write("KTDPGFS.DAT", Lines({"TOMORROW"}));
  WriteFile(door.Outside("release"), "\n");
  std::string tonight = door.ComputerPlayerStart({"TONIGHT"}) + door.HostStart(1);
  ExpectSame(door.Finish(night), {0, "", "", tonight, true});
  EXPECT_EQ(ReadFile(door.In("KTDPGFS.DAT")), Lines({"TOMORROW"}));
  // The next night (the journal of tonight put aside) hosts from it.
  door.Write(".dailyhost-journal", "");
  ExpectSame(
      door.Run(),
      {0, "", "", tonight + door.ComputerPlayerStart({"TOMORROW"}) + door.HostStart(1), false});
}

}  // namespace
