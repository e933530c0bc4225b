// CPLAYER.EXE of the sample door on Windows, where dailyhost starts it with
// the game's KTDPGFS.DAT line as its command tail, as DOS did: a real
// wrapper hands that tail on to the computer player as it stands. The C
// run-time splits it into words here, which for the sample's line are the
// same.
//
// This sample only says what it would run.
#include <cstdio>

int main(int argc, char** argv) {
  std::fputs("CPLAYER.EXE: the computer player would now move for:", stderr);
  for (int i = 1; i < argc; ++i) {
    std::fputc(' ', stderr);
    std::fputs(argv[i], stderr);
  }
  std::fputc('\n', stderr);
  return 0;
}
