/* What the C host programs share: the pass and fail counts with their CHECK, the element count
   of an array, UTF-16 text of ASCII literals and a monotonic clock in milliseconds. */
#ifndef C_HOST_SUPPORT_H
#define C_HOST_SUPPORT_H

#include <stdio.h>
#include <time.h>

#include "velkin.h"

static int passed, failed;

#define CHECK(cond, ...)                                                 \
  do {                                                                   \
    if (cond) {                                                          \
      ++passed;                                                          \
    } else {                                                             \
      ++failed;                                                          \
      fprintf(stderr, "%s:%d: failed: %s: ", __FILE__, __LINE__, #cond); \
      fprintf(stderr, __VA_ARGS__);                                      \
      fputc('\n', stderr);                                               \
    }                                                                    \
  } while (0)

#define COUNT(a) (sizeof(a) / sizeof((a)[0]))

/* UTF-16 text of an ASCII literal, in one of a few rotating buffers. */
static const VWCHAR* W(const char* s) {
  static VWCHAR buffers[8][512];
  static int next;
  VWCHAR* b = buffers[next++ % 8];
  size_t i = 0;
  for (; s[i] && i < 511; ++i) b[i] = (VWCHAR)(unsigned char)s[i];
  b[i] = 0;
  return b;
}

static inline double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

#endif
