/* A host program in C: it opens libvelkin.so, takes the function table from VelkinFunctionTable
   and drives a headless window through the table alone. Each section runs a table of cases;
   the program prints "N passed, N failed" and fails when any case failed.
   Usage: c_host LIBRARY_FOLDER */
#define _GNU_SOURCE
#include <cairo.h>

#include "velkin.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int passed, failed;
static const VelkinApi* api;

#define CHECK(cond, ...)                                   \
  do {                                                     \
    if (cond) {                                            \
      ++passed;                                            \
    } else {                                               \
      ++failed;                                            \
      fprintf(stderr, "%s:%d: failed: %s: ", __FILE__, __LINE__, #cond); \
      fprintf(stderr, __VA_ARGS__);                        \
      fputc('\n', stderr);                                 \
    }                                                      \
  } while (0)

/* ---- Layout */

static void *slot(int n) {
  void *p;
  memcpy(&p, (const char *)api + 8 * n, sizeof p);
  return p;
}

static void layout_cases(void) {
  uint32_t version;
  memcpy(&version, api, 4);
  CHECK(version == 9, "version %u", version);
  static const int nulls[] = {29, 30, 157, 158, 159, 160};
  for (size_t i = 0; i < sizeof nulls / sizeof nulls[0]; ++i)
    CHECK(slot(nulls[i]) == NULL, "slot %d", nulls[i]);
  static const int zeros[] = {20, 172, 177, 178};
  for (size_t i = 0; i < sizeof zeros / sizeof zeros[0]; ++i)
    CHECK(slot(zeros[i]) != NULL && slot(zeros[i]) == slot(20), "slot %d", zeros[i]);
  CHECK(api->reserved_20() == 0, "slot 20 answers 0");
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: c_host LIBRARY_FOLDER\n");
    return 2;
  }
  char path[4096];
  snprintf(path, sizeof path, "%s/libvelkin.so", argv[1]);
  void *lib = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  if (!lib) {
    fprintf(stderr, "c_host: %s\n", dlerror());
    return 2;
  }
  VelkinFunctionTableFn get_table = (VelkinFunctionTableFn)dlsym(lib, "VelkinFunctionTable");
  CHECK(get_table != NULL, "VelkinFunctionTable exported");
  if (!get_table) return 1;
  api = get_table();

  layout_cases();

  printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
