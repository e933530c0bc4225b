// dailyhost on POSIX: what the started programs inherit.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/launcher_fixture.h"
#include "tests/support/process_runner.h"

namespace {

TEST(DailyHost, StartedProgramsGetDefaultSignalsAndNoDoorFiles) {
  Door door;
  door.FakeProgram("CPLAYER.EXE");
  door.Install("HOST.EXE", START_PROBE_PATH);
  door.Games(1, {"/"}, {"1111111"});
  // As cron or nohup may leave it: signals ignored and blocked.
  LaunchOptions inherited{.ignoredSignals = {SIGINT, SIGHUP, SIGQUIT},
                          .blockedSignals = {SIGTERM, SIGUSR1}};
  ExpectSame(door.Run(inherited), {0, "", "", "", false});

  std::ifstream probe(door.Outside("probe"));
  std::string line;
  std::getline(probe, line);
  EXPECT_EQ(line, "SigBlk:\t0000000000000000");
  std::getline(probe, line);
  ASSERT_EQ(line.rfind("SigIgn:\t", 0), 0u) << line;
  unsigned long long ignored = std::stoull(line.substr(8), nullptr, 16);
  // glibc's posix_spawn leaves its own two reserved signals, 32 and 33
  // (below SIGRTMIN), ignored in every child, and no caller can ask
  // otherwise; every signal a program may use must be at its default.
  // qemu-user gives the target's real-time signals the host's numbers from
  // SIGRTMIN (34) up, where this probe, a program of the host, sees them.
  const int reserved = UnderEmulator() ? 34 : 32;
  const unsigned long long kGlibcReserved = (1ull << (reserved - 1)) | (1ull << reserved);
  EXPECT_EQ(ignored & ~kGlibcReserved, 0u) << line;

  // Neither the lock on the door directory nor the open lists reach it.
  int descriptors = 0;
  while (std::getline(probe, line)) {
    ++descriptors;
    EXPECT_NE(line, "fd " + door.Dir());
    EXPECT_NE(line, "fd " + door.In("KTDPGFS.DAT"));
    EXPECT_NE(line, "fd " + door.In("GAMENAME.CFG"));
  }
  EXPECT_GE(descriptors, 3);  // at least standard input, output and error
}

}  // namespace
