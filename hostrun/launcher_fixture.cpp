/*
 * Sets up a door directory's files, builds the text a run in it should show, and compares the two.
 * Names are resolved inside the door directory with In, then turned into file system paths by
 * PathOf. The expected start lines are built from the same directory, so a test never spells out a
 * path.
 */
#include "hostrun/launcher_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/process_runner.h"

namespace fs = std::filesystem;

// Each check is non-fatal, so one failing run reports every field that differs. Only the wanted
// console and report pass through ConsoleLines; starts must match as given.
void ExpectSame(const Observed& got, const Observed& want) {
  EXPECT_EQ(got.exitCode, want.exitCode) << "exit code";
  EXPECT_EQ(got.console, ConsoleLines(want.console)) << "console (standard error)";
  EXPECT_EQ(got.report, ConsoleLines(want.report)) << "standard output";
  EXPECT_EQ(got.starts, want.starts) << "recorded starts";
  EXPECT_EQ(got.gameConfigKept, want.gameConfigKept) << "KTDPGFS.DAT kept";
}

void Door::Write(const std::string& name, const std::string& bytes, unsigned mode) const {
  std::string path = In(name);
  {
    // Binary mode keeps CR LF and other bytes exactly as the test gives them.
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // The mode is set once the stream has closed, so a read-only mode cannot block the write just
  // made.
  fs::permissions(PathOf(path), static_cast<fs::perms>(mode));
}

void Door::MakeDir(const std::string& name) const { fs::create_directory(PathOf(In(name))); }

bool Door::Exists(const std::string& name) const { return FileExists(In(name)); }

std::vector<std::string> Door::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PathOf(dir_))) names.push_back(Utf8Of(entry.path().filename()));
  // Directory iteration has no fixed order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void Door::FakePrograms() const {
  FakeProgram("CPLAYER.EXE");
  FakeProgram("HOST.EXE");
}

void Door::Install(const std::string& name, const std::string& path) const {
  fs::copy_file(PathOf(path), PathOf(In(name)), fs::copy_options::overwrite_existing);
}

std::string Door::ComputerPlayerStart(const std::vector<std::string>& words,
                                      const std::string& name) const {
  std::string line = In(name) + " in " + dir_ + ":";
  for (const std::string& word : words) line += " [" + word + "]";
  return line + "\n";
}

std::string Door::HostStart(int gameNumber, const std::string& name,
                            const std::string& gameDir) const {
  // A given gameDir replaces the numbered name: game 3 alone yields GAME3.
  std::string dirName = gameDir.empty() ? "GAME" + std::to_string(gameNumber) : gameDir;
  return In(name) + " in " + dir_ + ": [" + In(dirName) + "]\n";
}

std::string Lines(std::initializer_list<std::string> lines) {
  // The explicit vector selects the other overload; passing the list itself would recurse forever.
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

std::string OnlyOn(int day, char due, char other) {
  std::string mask(7, other);
  // The day must be 0 to 6, as the index is unchecked: OnlyOn(2, '1', '0') gives "0010000".
  mask[static_cast<std::size_t>(day)] = due;
  return mask;
}

std::string AllBut(int day, char notDue) { return OnlyOn(day, notDue, '1'); }
