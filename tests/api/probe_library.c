/* A behaviour library for the C host's tests. Its factory makes "blink" and "other", records each
   call, and its element procedure counts what it receives. It reaches the function table the way
   behaviour libraries do, through the global symbol of the library that loaded it. */
#define _GNU_SOURCE
#include "velkin.h"

#include <dlfcn.h>
#include <string.h>

/* Read by the C host through dlsym. */
int probe_factory_calls;
char probe_last_name[64];
int probe_attached;
unsigned probe_table_version;

static uint32_t probe_proc(void* tag, HELEMENT he, uint32_t evtg, void* prms) {
  (void)tag;
  (void)he;
  if (evtg == HANDLE_INITIALIZATION && prms && ((INITIALIZATION_PARAMS*)prms)->cmd == 1) ++probe_attached;
  return 0;
}

__attribute__((visibility("default"))) int32_t VelkinBehaviorFactory(const char* name, HELEMENT he,
                                                                    ElementEventProc* proc, void** tag) {
  (void)he;
  ++probe_factory_calls;
  strncpy(probe_last_name, name ? name : "", sizeof probe_last_name - 1);
  VelkinFunctionTableFn table = (VelkinFunctionTableFn)dlsym(RTLD_DEFAULT, "VelkinFunctionTable");
  if (table) probe_table_version = table()->version;
  if (!name || (strcmp(name, "blink") != 0 && strcmp(name, "other") != 0)) return 0;
  *proc = probe_proc;
  *tag = NULL;
  return 1;
}
