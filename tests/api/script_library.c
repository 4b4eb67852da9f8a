/* A script extension library for the C host: VelkinLibraryInit hands the including script an
   asset "libprobe" with the method twice(n). Built a second time with SCRIPT_LIBRARY_VOID, when
   it leaves the value undefined, so that the include fails and the library is unloaded. */
#include "velkin.h"

static const VelkinApi* table;

#ifndef SCRIPT_LIBRARY_VOID
static int refs;

static int32_t add_ref(vom_asset_t* a) {
  (void)a;
  return ++refs;
}
static int32_t release(vom_asset_t* a) {
  (void)a;
  return --refs;
}
static int32_t get_interface(vom_asset_t* a, const char* name, void** out) {
  (void)a, (void)name, (void)out;
  return 0;
}

static vom_method_def_t methods[1];
static vom_passport_t passport;
static vom_passport_t* get_passport(vom_asset_t* a) {
  (void)a;
  return &passport;
}

static const vom_asset_class_t ops = {add_ref, release, get_interface, get_passport};
static vom_asset_t asset = {&ops};

static int32_t twice(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  (void)a;
  int32_t n = 0;
  if (argc < 1 || table->value_int_data(&argv[0], &n) != HV_OK) return 0;
  table->value_int_data_set(result, 2 * n, T_INT, 0);
  return 1;
}
#endif

void VelkinLibraryInit(const VelkinApi* api, VALUE* out) {
  table = api;
#ifdef SCRIPT_LIBRARY_VOID
  (void)out;
#else
  methods[0].name = api->atom_value("twice");
  methods[0].params = 1;
  methods[0].func = twice;
  passport.name = api->atom_value("libprobe");
  passport.methods = methods;
  passport.n_methods = 1;
  api->value_int64_data_set(out, (int64_t)(intptr_t)&asset, T_ASSET, 0);
#endif
}
