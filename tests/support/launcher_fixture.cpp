/*
 * Implements the parts of the test door that need no system calls of their own: filling the door
 * directory, building the texts a test expects, and comparing a run with them. A test writes the
 * configuration and fake programs first, starts the launcher through Door, and then compares the
 * Observed it gets back. The expected start lines are built from the same directory that the fake
 * programs record, so the two must keep one format. The last function shows the full path with two
 * launchers sharing one door.
 */
#include "tests/support/launcher_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/process_runner.h"

namespace fs = std::filesystem;

void ExpectSame(const Observed& got, const Observed& want) {
  // Non-fatal checks, so one differing field does not hide the others.
  EXPECT_EQ(got.exitCode, want.exitCode) << "exit code";
  EXPECT_EQ(got.console, ConsoleLines(want.console)) << "console (standard error)";
  EXPECT_EQ(got.report, ConsoleLines(want.report)) << "standard output";
  EXPECT_EQ(got.starts, want.starts) << "recorded starts";
  EXPECT_EQ(got.gameConfigKept, want.gameConfigKept) << "KTDPGFS.DAT kept";
}

void Door::Write(const std::string& name, const std::string& bytes, unsigned mode) const {
  std::string path = In(name);
  {
    // The inner block closes the stream, so the bytes are written out before the mode changes.
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  fs::permissions(PathOf(path), static_cast<fs::perms>(mode));
}

void Door::MakeDir(const std::string& name) const { fs::create_directory(PathOf(In(name))); }

bool Door::Exists(const std::string& name) const { return FileExists(In(name)); }

std::vector<std::string> Door::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PathOf(dir_)))
    names.push_back(Utf8Of(entry.path().filename()));
  // Directory iteration has no fixed order; sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

void Door::FakePrograms() const {
  FakeProgram("CPLAYER.EXE");
  FakeProgram("HOST.EXE");
}

void Door::Games(int games, const std::vector<std::string>& gameConfig,
                 const std::vector<std::string>& gameNames) const {
  Write("KTDDOOR.CFG", DoorConfigFor(games));
  Write("KTDPGFS.DAT", Lines(gameConfig));
  Write("GAMENAME.CFG", Lines(gameNames));
}

void Door::Install(const std::string& name, const std::string& path) const {
  fs::copy_file(PathOf(path), PathOf(In(name)), fs::copy_options::overwrite_existing);
}

// Must match what a fake program writes to starts.log: words A and B give "DIR/CPLAYER.EXE in DIR:
// [A] [B]" with the system's separator.
std::string Door::ComputerPlayerStart(const std::vector<std::string>& words,
                                      const std::string& name) const {
  std::string line = In(name) + " in " + dir_ + ":";
  for (const std::string& word : words) line += " [" + word + "]";
  return line + "\n";
}

std::string Door::HostStart(int gameNumber, const std::string& name,
                            const std::string& gameDir) const {
  // Without a gameDir, game 1 runs in GAME1.
  std::string dirName = gameDir.empty() ? "GAME" + std::to_string(gameNumber) : gameDir;
  return In(name) + " in " + dir_ + ": [" + In(dirName) + "]\n";
}

std::string Lines(std::initializer_list<std::string> lines) {
  // The explicit vector selects the other overload; passing the list on would recurse.
  return Lines(std::vector<std::string>(lines));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string DoorConfigWithLine3(const std::string& line3) {
  return Lines({"1", "ABCD", line3, "4", "XYZ", "6", "7", "Eighth", "Ninth", "Tenth"});
}

std::string DoorConfigFor(int games) { return DoorConfigWithLine3(std::to_string(games)); }

// The day must be 0 to 6, as it indexes the mask unchecked. OnlyOn(2, '1', '0') gives "0010000".
std::string OnlyOn(int day, char due, char other) {
  std::string mask(7, other);
  mask[static_cast<std::size_t>(day)] = due;
  return mask;
}

// Roles swapped: AllBut(2, '0') gives "1101111".
std::string AllBut(int day, char notDue) { return OnlyOn(day, notDue, '1'); }

// Polls every 10 ms; with seconds at 0 it returns false without looking.
bool AppearsWithin(const std::string& path, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (FileExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void ExpectSecondLauncherStartsNothing(SecondLaunch second) {
  Door door;
  door.FakeProgram("CPLAYER.EXE");
  // The first run's host holds it in the middle of its run until released
  // (or 10 s have passed).
  door.FakeProgram("HOST.EXE", {.startedMark = "host-started", .waitFor = "release"});
  door.Games(1, {"A"}, {"1111111"});

  Door::Launch first = door.Start();
  // The mark proves that the host has started and recorded itself. On failure this returns early,
  // and the Door destructor ends the first launcher.
  ASSERT_TRUE(AppearsWithin(door.Outside("host-started"), 10));
  // Both runs append to one starts.log, so an unchanged text shows that the second run started
  // nothing.
  std::string firstStarts = door.ComputerPlayerStart({"A"}) + door.HostStart(1);
  // The first run has taken the list for itself.
  ExpectSame(door.Run(second != nullptr ? second(door) : LaunchOptions{}),
             {1, "Another dailyhost run is in progress.\n", "", firstStarts, false});
  EXPECT_TRUE(door.Exists(".dailyhost-pending"));

  // Released only after the second run was checked, since the first must still be in progress
  // until then.
  WriteFile(door.Outside("release"), "\n");
  ExpectSame(door.Finish(first), {0, "", "", firstStarts, false});
}
