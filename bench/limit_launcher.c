/* The least a night has to do, as a yardstick for dailyhost's cost: read
 * the door's three files, tell the weekday, start ./CPLAYER.EXE and then
 * ./HOST.EXE GAMEn for each of GAMES games with posix_spawn, waiting for
 * each, and delete KTDPGFS.DAT.
 *
 *   limit_launcher GAMES    (in the door directory) */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static int ReadFile(const char* name) {
  char buffer[4096];
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
  }
  return close(fd) < 0 || n < 0 ? -1 : 0;
}

static void Run(char* program, char* tail) {
  char* argv[] = {program, tail, NULL};
  pid_t pid;
  if (posix_spawn(&pid, program, NULL, NULL, argv, environ) != 0) return;
  int status;
  while (waitpid(pid, &status, 0) < 0) {
  }
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: limit_launcher GAMES\n", stderr);
    return 2;
  }
  time_t now = time(NULL);
  if (localtime(&now) == NULL) return 1;
  if (ReadFile("KTDDOOR.CFG") < 0 || ReadFile("KTDPGFS.DAT") < 0 || ReadFile("GAMENAME.CFG") < 0) {
    return 1;
  }
  const long games = strtol(argv[1], NULL, 10);
  for (long game = 1; game <= games; ++game) {
    char cplayer[] = "./CPLAYER.EXE";
    char host[] = "./HOST.EXE";
    char dir[32];
    snprintf(dir, sizeof dir, "GAME%ld", game);
    Run(cplayer, NULL);
    Run(host, dir);
  }
  return unlink("KTDPGFS.DAT") < 0 ? 1 : 0;
}
