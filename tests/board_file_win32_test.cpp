// The board file on Windows: devices written directly, attributes kept, and
// a board that a reader holds open.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/board_fixture.h"

namespace {

namespace fs = std::filesystem;

DWORD Attributes(const std::string& path) { return GetFileAttributesW(PathOf(path).c_str()); }

TEST(BoardFileName, NullDeviceIsWrittenDirectly) {
  for (const char* name : {"NUL", "nul", "Nul.ans", "game1\\NUL.TXT"}) {
    SCOPED_TRACE(name);
    Game game("four");
    std::vector<std::string> before = ListTree(game.path());
    ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/", std::string("/NAME=") + name});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(ListTree(game.path()), before);
  }
}

// The other devices that Windows finds in any folder are refused before
// anything is opened.
TEST(BoardFileName, OtherReservedDeviceNamesGetThePathMessage) {
  for (const char* name :
       {"PRN",       "prn.ans",      "AUX",         "Aux.Txt",         "COM1",
        "com9.ans",  "LPT1",         "lpt9.txt",    "game1\\COM1.txt", "game1/lPt3",
        "C:PRN.ANS", "COM1:",        "COM1 ",       "aux .ans",        "PRN.",
        "COM1...",   "game1\\COM1:", "\\\\.\\COM1", "\\\\?\\COM1",     "\\\\.\\PhysicalDrive0"}) {
    SCOPED_TRACE(name);
    Game game("four");
    std::vector<std::string> before = ListTree(game.path());
    ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/", std::string("/NAME=") + name});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError, std::string("\r\nProcessing.. Please wait..\r\n") + kBadPath +
                                     "\r\n  " + name + ": Reserved device name\r\n");
    EXPECT_EQ(ListTree(game.path()), before);
  }
}

// Names that only begin like a device are files.
TEST(BoardFileName, NamesThatOnlyLookLikeDevicesAreFiles) {
  for (const char* name : {"COM0.ans", "COM10.ans", "LPT.ans", "PRNT.ans", "AUXX"}) {
    SCOPED_TRACE(name);
    Game game("four");
    ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/", std::string("/NAME=") + name});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(ReadFile(game / name), Expected("four.txt"));
  }
}

// Wine shows the host's devices on its Z: drive, under names that are no
// device's to Windows: refused, as no file of a disk, before they are
// opened.
TEST(BoardFileName, AHostsDeviceOnWinesZDriveIsNoBoard) {
  const std::string full = "Z:\\dev\\full";
  HANDLE device =
      CreateFileW(PathOf(full).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no full device at " << full;
  CloseHandle(device);
  Game game("four");
  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/", "/NAME=" + full});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, std::string("\r\nProcessing.. Please wait..\r\n") + kBadPath +
                                   "\r\n  " + full + ": Not a regular file\r\n");
}

// The serial port and the printer under every spelling that reaches them,
// with the prefix's COM1, LPT1, AUX and PRN pointed at a harmless file by
// the suite's script (RANKVOLD_TEST_DEVICE_FILE names it, and
// RANKVOLD_TEST_DEVICE_LINKS the prefix's folder of links): none is
// written, nor its link replaced, each try refused with the path message.
TEST(BoardFileName, EverySpellingOfADeviceIsRefusedUnopened) {
  const char* harmless = std::getenv("RANKVOLD_TEST_DEVICE_FILE");
  const char* links = std::getenv("RANKVOLD_TEST_DEVICE_LINKS");
  if (harmless == nullptr || links == nullptr) {
    GTEST_SKIP() << "RANKVOLD_TEST_DEVICE_FILE names no stand-in for the devices";
  }
  const std::string before = ReadFile(harmless);
  auto devicesAsBefore = [&] {
    bool same = ReadFile(harmless) == before;
    for (const char* device : {"com1", "lpt1", "aux", "prn"}) {
      same = same && ReadFile(std::string(links) + "\\" + device) == before;
    }
    return same;
  };
  ASSERT_TRUE(devicesAsBefore());
  Game game("four");
  const std::string folder = game / "game1";
  int reached = 0;
  int tries = 0;
  for (const std::string& name :
       {std::string("COM1"), std::string("COM1:"), std::string("COM1 "), std::string("com1.ans"),
        std::string("aux .ans"), std::string("AUX"), std::string("PRN."), std::string("lpt1.txt"),
        folder + "\\COM1:", folder + "\\Com1 .txt", std::string("\\\\.\\COM1"),
        std::string("\\\\?\\COM1")}) {
    for (const char* style : {"/TEXT", "/HTML"}) {
      SCOPED_TRACE(name + " " + style);
      ++tries;
      ProgramRun run = game.Run({style, "/GDIR=game1/", "/NAME=" + name});
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.standardError, std::string("\r\nProcessing.. Please wait..\r\n") + kBadPath +
                                       "\r\n  " + name + ": Reserved device name\r\n");
      if (!devicesAsBefore()) ++reached;
    }
  }
  EXPECT_EQ(reached, 0) << reached << " of " << tries << " tries reached the device";
}

// A board written in place through a second name would write that file
// too: refused. The suite's script makes RANKVOLD_TEST_CLOSED_LINK, a hard
// link in the closed folder to a file outside it.
TEST(BoardReplacement, ABoardWrittenInPlaceThatIsAHardLinkIsRefused) {
  const char* link = std::getenv("RANKVOLD_TEST_CLOSED_LINK");
  if (link == nullptr) GTEST_SKIP() << "RANKVOLD_TEST_CLOSED_LINK names no linked board";
  const std::string before = ReadFile(link);
  int written = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Game game("four");
    ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/", std::string("/NAME=") + link});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, std::string("\r\nProcessing.. Please wait..\r\n") + kBadPath +
                                     "\r\n  " + link + ": Hard link\r\n");
    if (ReadFile(link) != before) ++written;
  }
  EXPECT_EQ(written, 0) << written << " of 3 tries wrote through the link";
}

// A pipe whose server never reads: after 30 seconds without progress the
// run ends, where it would wait as long as the server lives.
TEST(BoardFailure, APipeWhoseServerNeverReadsEndsWithRuntimeError101) {
  const std::string pipe = "\\\\.\\pipe\\rankvold-test-" + std::to_string(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeW(PathOf(pipe).c_str(), PIPE_ACCESS_INBOUND,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1, 1, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  Game game("four");
  RunOptions options;
  options.timeoutSeconds = 60;
  ProgramRun run = game.Run({"/HTML", "/GDIR=game1/", "/NAME=" + pipe}, options);
  CloseHandle(server);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 101);
  EXPECT_EQ(run.standardOutput, "Runtime error 101 at " + pipe + ".\r\n");
  EXPECT_EQ(run.standardError,
            "\r\nProcessing.. Please wait..\r\n  " + pipe + ": No progress for 30 seconds\r\n");
}

// A board that may be written in a folder where no file may be made:
// written over in place, as on Linux. The suite's script makes such a
// folder (immutable to Wine, which runs as root) and names it in
// RANKVOLD_TEST_CLOSED_DIR, with an empty Rankvold.TXT in it.
TEST(BoardReplacement, AWritableBoardInAFolderThatIsNotIsWrittenInPlace) {
  const char* closed = std::getenv("RANKVOLD_TEST_CLOSED_DIR");
  if (closed == nullptr) GTEST_SKIP() << "RANKVOLD_TEST_CLOSED_DIR names no closed folder";
  const std::string folder = closed;
  const std::string board = folder + "\\Rankvold.TXT";
  HANDLE made = CreateFileW(PathOf(folder + "\\new.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_EQ(made, INVALID_HANDLE_VALUE) << "files can be made in " << folder;
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  const std::string expected = Expected("four.txt");
  const std::vector<std::string> entries = ListTree(folder);
  for (std::size_t oldSize : {expected.size(), std::size_t{20000}}) {
    SCOPED_TRACE(oldSize);
    WriteFile(board, std::string(oldSize, 'o'));
    Game game("four");
    ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/", "/NAME=" + board});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardOutput;
    EXPECT_EQ(run.standardError, "\r\nProcessing.. Please wait..\r\nCould not write in " + folder +
                                     ": the board is written in place.\r\n");
    EXPECT_EQ(ReadFile(board), expected);
    EXPECT_EQ(ListTree(folder), entries);
  }
}

TEST(BoardReplacement, KeepsTheOldAttributes) {
  Game game("four");
  const std::string board = game / "game1/Rankvold.TXT";
  WriteFile(board, "old board");
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
  ASSERT_TRUE(SetFileAttributesW(PathOf(board).c_str(), kept));
  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(ReadFile(board), Expected("four.txt"));
  EXPECT_EQ(Attributes(board) & (kept | FILE_ATTRIBUTE_READONLY), kept);
  EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
}

// A process that has ended: its number, free now.
DWORD EndedProcess() {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::wstring line = L"cmd.exe /c exit";
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 0;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}

// The temporary files of runs that ended without removing theirs (ended
// from the Task Manager, a crash): the next run in that folder removes
// those of processes that are gone, and keeps a running one's and every
// other file.
TEST(BoardReplacement, TheNextRunRemovesTheTemporaryOfAnEndedRunAndNothingElse) {
  const DWORD ended = EndedProcess();
  ASSERT_NE(ended, 0u);
  const std::string gone = ".rankvold-" + std::to_string(ended) + "-0";
  const std::string running = ".rankvold-" + std::to_string(GetCurrentProcessId()) + "-2";
  Game game("four");
  for (const std::string& name : {gone, running, std::string(".rankvold-x-0"),
                                  ".rankvold-" + std::to_string(ended) + "-0.ans"}) {
    WriteFile(game / ("game1/" + name), "left");
  }
  fs::create_directory(PathOf(game / ("game1/.rankvold-" + std::to_string(ended) + "-1")));
  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(ReadFile(game / "game1/Rankvold.TXT"), Expected("four.txt"));
  std::vector<std::string> left = ListTree(game / "game1");
  std::vector<std::string> expected = {".rankvold-" + std::to_string(ended) + "-0.ans",
                                       ".rankvold-" + std::to_string(ended) + "-1",
                                       ".rankvold-x-0",
                                       running,
                                       "Error.Log",
                                       "Rankvold.TXT",
                                       "Score.Log"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

// Opened as most programs open a file to read it: the file may not be
// deleted, nor replaced, while it is open.
HANDLE OpenAsAReader(const std::string& path) {
  return CreateFileW(PathOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(BoardReplacement, WaitsForAReaderThatHoldsTheOldBoardOpen) {
  Game game("four");
  const std::string board = game / "game1/Rankvold.TXT";
  WriteFile(board, "old board");
  HANDLE reader = OpenAsAReader(board);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Joined however the run ends: a failed start must fail the test, not end it.
  std::jthread closer([reader] {
    Sleep(1000);
    CloseHandle(reader);
  });
  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
  closer.join();
  EXPECT_EQ(run.exitCode, 0) << run.standardOutput;
  EXPECT_EQ(ReadFile(board), Expected("four.txt"));
  EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
}

TEST(BoardFailure, AReaderThatDoesNotLetGoKeepsTheOldBoardAndNoTemporary) {
  Game game("four");
  const std::string board = game / "game1/Rankvold.TXT";
  WriteFile(board, "old board");
  HANDLE reader = OpenAsAReader(board);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
  CloseHandle(reader);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 32);
  EXPECT_EQ(run.standardOutput, "Runtime error 032 at game1/Rankvold.TXT.\r\n");
  EXPECT_EQ(ReadFile(board), "old board");
  EXPECT_FALSE(HoldsTemporary(ListTree(game.path())));
}

// Another program that has a log open without sharing it: the log's
// message, and a reason that names the other program.
TEST(LogFailure, ALogHeldWithoutSharingIsInUseByAnotherProgram) {
  struct Case {
    const char* log;
    const char* message;
  } cases[] = {
      {"Error.Log", "Could not find the Turn Log to get Turn Number."},
      {"Score.Log", "Could not find the Score.Log for processing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    Game game("four");
    HANDLE holder = CreateFileW(PathOf(game / (std::string("game1/") + c.log)).c_str(),
                                GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    ProgramRun run = game.Run({"/TEXT", "/GDIR=game1/"});
    CloseHandle(holder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, std::string("\r\nProcessing.. Please wait..\r\n") + c.message +
                                     "\r\n  game1/" + c.log + ": In use by another program\r\n");
    EXPECT_FALSE(fs::exists(PathOf(game / "game1/Rankvold.TXT")));
  }
}

// The score history held open by another program without sharing it: left
// as it is, the board written all the same, and the reason named.
TEST(HistoryFailure, AHistoryHeldWithoutSharingIsInUseByAnotherProgram) {
  Game game("four");
  const std::string history = game / "game1/Rankvold.csv";
  const std::string old =
      "turn,name,score,planets,starbases,capitalShips,freighters\r\n1,Feds,9,1,1,1,1\r\n";
  WriteFile(history, old);
  HANDLE holder =
      CreateFileW(PathOf(history).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  ProgramRun run = game.Run({"/TEXT", "/HIST", "/GDIR=game1/"});
  CloseHandle(holder);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            "\r\nProcessing.. Please wait..\r\n"
            "The score history could not be read: left as it is.\r\n"
            "  game1/Rankvold.csv: In use by another program\r\n");
  EXPECT_EQ(ReadFile(history), old);
  EXPECT_EQ(ReadFile(game / "game1/Rankvold.TXT"), Expected("four.txt"));
}

}  // namespace
