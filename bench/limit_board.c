/* The least a board run has to do, as a yardstick for rankvold's cost:
 * read both host logs, write a board of SIZE bytes durably (a temporary
 * file, fsync, rename over BOARD), and with HISTORY read that file whole
 * and write it back the same way. It builds nothing: the bytes it writes
 * are filler.
 *
 *   limit_board BOARD SIZE [HISTORY]    (in the game directory)
 *
 * Reads and writes go 4 KB at a time, as C's stdio would. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kChunk = 4096, kMostHistory = 4 << 20 };

/* The history as read, touched only as far as it is filled. */
static char history[kMostHistory];

static int ReadAll(const char* name, char* into, size_t room, size_t* got) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  *got = 0;
  for (;;) {
    size_t want = room - *got < kChunk ? room - *got : kChunk;
    ssize_t n = read(fd, into + *got, want);
    if (n < 0) {
      close(fd);
      return -1;
    }
    if (n == 0 || want == 0) break;
    *got += (size_t)n;
  }
  return close(fd);
}

static int ReadLog(const char* name) {
  char buffer[kChunk];
  size_t got = 0;
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) got += (size_t)n;
  return close(fd) < 0 || n < 0 ? -1 : 0;
}

/* `size` bytes from `data`, or filler when `data` is NULL. */
static int Replace(const char* name, const char* data, size_t size) {
  char temporary[64];
  snprintf(temporary, sizeof temporary, ".limit-%ld", (long)getpid());
  int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  char filler[kChunk];
  memset(filler, 'x', sizeof filler);
  for (size_t done = 0; done < size;) {
    size_t part = size - done < kChunk ? size - done : kChunk;
    ssize_t n = write(fd, data != NULL ? data + done : filler, part);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += (size_t)n;
  }
  if (fsync(fd) < 0 || close(fd) < 0) return -1;
  return rename(temporary, name);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: limit_board BOARD SIZE [HISTORY]\n", stderr);
    return 2;
  }
  static const char kStarted[] = "\nProcessing.. Please wait..\n";
  if (write(2, kStarted, sizeof kStarted - 1) < 0) return 1;
  if (ReadLog("Error.Log") < 0 || ReadLog("Score.Log") < 0) return 1;
  if (argc > 3) {
    size_t got = 0;
    if (ReadAll(argv[3], history, sizeof history, &got) < 0) return 1;
    if (Replace(argv[3], history, got) < 0) return 1;
  }
  return Replace(argv[1], NULL, strtoul(argv[2], NULL, 10)) < 0 ? 1 : 0;
}
