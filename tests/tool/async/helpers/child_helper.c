/* Child program of the process tests. "fds": prints its open descriptors. "group": prints its
 * process id, process group and session. "flood N": writes N lines to standard output and N to
 * standard error, in alternating blocks, and exits at once. "split": writes UTF-8 text in pieces that cut
 * its multi-byte sequences, pausing between pieces so that they arrive in separate reads. */
#define _GNU_SOURCE
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void write_all(int fd, const char* p, size_t n) {
  while (n) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) exit(3);
    p += w;
    n -= (size_t)w;
  }
}

static int list_fds(void) {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return 2;
  int own = dirfd(dir);
  int first = 1;
  struct dirent* e;
  while ((e = readdir(dir))) {
    if (e->d_name[0] == '.') continue;
    int fd = atoi(e->d_name);
    if (fd == own) continue;
    printf(first ? "%d" : " %d", fd);
    first = 0;
  }
  closedir(dir);
  printf("\n");
  return 0;
}

static int flood(long lines) {
  /* Blocks of 100 lines, alternating between the two streams. */
  char out[1024], err[1024];
  size_t out_n = 0, err_n = 0;
  for (long i = 0; i < lines; ++i) {
    out_n += (size_t)snprintf(out + out_n, sizeof out - out_n, "o%07ld\n", i);
    err_n += (size_t)snprintf(err + err_n, sizeof err - err_n, "e%07ld\n", i);
    if ((i + 1) % 100 == 0 || i + 1 == lines) {
      write_all(1, out, out_n);
      write_all(2, err, err_n);
      out_n = err_n = 0;
    }
  }
  return 0;
}

static int split(void) {
  /* "€" is E2 82 AC, "𝄞" is F0 9D 84 9E: every piece but the last ends inside a sequence. */
  static const char* pieces[] = {"a\xE2", "\x82\xAC" "b\xF0\x9D", "\x84", "\x9E" "c\xC3", "\xA9"};
  struct timespec pause = {0, 20 * 1000 * 1000};
  for (size_t i = 0; i < sizeof pieces / sizeof pieces[0]; ++i) {
    write_all(1, pieces[i], strlen(pieces[i]));
    write_all(2, pieces[i], strlen(pieces[i]));
    nanosleep(&pause, NULL);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && !strcmp(argv[1], "fds")) return list_fds();
  if (argc >= 2 && !strcmp(argv[1], "group")) {
    printf("%d %d %d\n", (int)getpid(), (int)getpgid(0), (int)getsid(0));
    return 0;
  }
  if (argc >= 3 && !strcmp(argv[1], "flood")) return flood(atol(argv[2]));
  if (argc >= 2 && !strcmp(argv[1], "split")) return split();
  return 1;
}
