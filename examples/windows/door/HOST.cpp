// HOST.EXE of the sample door on Windows: dailyhost starts it with the game
// directory as its one argument (C:\BBS\DOORS\HKTD\GAME1, say), where a
// real wrapper starts the VGA Planets host.
//
// This sample only says what it would run.
#include <cstdio>

int main(int argc, char** argv) {
  std::fputs("HOST.EXE: the host would now process the turn in ", stderr);
  if (argc > 1) std::fputs(argv[1], stderr);
  std::fputc('\n', stderr);
  return 0;
}
