// asset_host [--gc-stress] FILE: the harness of the Asset cases. It makes a plain machine with
// every feature, publishes two native test assets through the function table's set_global_asset
// ("probe" and "ghost"), runs the script, and after the machine is gone prints whether every
// reference the scripts took was given back. The assets speak only through the table's value
// functions, as a host's would.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/function_table.h"
#include "tool/string.h"
#include "tool/utf8.h"
#include "velkin.h"
#include "vks/compiler/script_compiler.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/report.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace {

const VelkinApi* T;

uint64_t sym(const char* name) { return T->atom_value(name); }

struct test_asset {
  vom_asset_t base;
  int refs = 0;
  bool made = false;  // made by the script (probe.make()): freed at its last release
  vom_passport_t* passport = nullptr;
  bool hidden = false;
};

int made_alive = 0;

test_asset* of(vom_asset_t* a) { return reinterpret_cast<test_asset*>(a); }

int32_t add_ref(vom_asset_t* a) { return ++of(a)->refs; }
int32_t release(vom_asset_t* a) {
  test_asset* t = of(a);
  int n = --t->refs;
  if (n == 0 && t->made) {
    --made_alive;
    delete t;
  }
  return n;
}
int32_t get_interface(vom_asset_t*, const char*, void**) { return 0; }
vom_passport_t* get_passport(vom_asset_t* a) { return of(a)->hidden ? nullptr : of(a)->passport; }
const vom_asset_class_t asset_ops = {add_ref, release, get_interface, get_passport};

test_asset probe, ghost;

// ---- Values through the table

void set_text(VALUE* v, const char* text, uint32_t units = 0) {
  tool::wstring w = tool::from_utf8(tool::chars(text, std::strlen(text)));
  T->value_string_data_set(v, w.c_str(), uint32_t(w.length()), units);
}
void set_int(VALUE* v, int32_t n) { T->value_int_data_set(v, n, T_INT, 0); }
bool get_int(const VALUE* v, int32_t* n) { return T->value_int_data(v, n) == HV_OK; }

// ---- Properties

int32_t count_value = 3;
int32_t dynamic_value = 0;

int32_t title_get(vom_asset_t*, VALUE* out) {
  set_text(out, "Probe");
  return 1;
}
int32_t count_get(vom_asset_t*, VALUE* out) {
  set_int(out, count_value);
  return 1;
}
int32_t count_set(vom_asset_t*, const VALUE* v) { return get_int(v, &count_value) ? 1 : 0; }
int32_t declining_get(vom_asset_t*, VALUE*) { return 0; }
int32_t second_get(vom_asset_t*, VALUE* out) {
  set_text(out, "second");
  return 1;
}

vom_property_def_t probe_properties[6];

// ---- Methods: each answers its parameter count times 100 plus the argument count.

int32_t answer(uint32_t params, uint32_t argc, VALUE* result) {
  set_int(result, int32_t(params * 100 + argc));
  return 1;
}
int32_t add1(vom_asset_t*, uint32_t argc, const VALUE*, VALUE* r) { return answer(1, argc, r); }
int32_t add2(vom_asset_t*, uint32_t argc, const VALUE*, VALUE* r) { return answer(2, argc, r); }
int32_t add3(vom_asset_t*, uint32_t argc, const VALUE*, VALUE* r) { return answer(3, argc, r); }
int32_t pick0(vom_asset_t*, uint32_t argc, const VALUE*, VALUE* r) { return answer(0, argc, r); }
int32_t pick3(vom_asset_t*, uint32_t argc, const VALUE*, VALUE* r) { return answer(3, argc, r); }
// The argument count times 1000 plus the last argument.
int32_t sum(vom_asset_t*, uint32_t argc, const VALUE* argv, VALUE* r) {
  int32_t last = 0;
  if (argc) get_int(&argv[argc - 1], &last);
  set_int(r, int32_t(argc) * 1000 + last);
  return 1;
}
int32_t fail(vom_asset_t*, uint32_t, const VALUE*, VALUE* r) {
  set_text(r, "probe refused", 1);
  return 1;
}
int32_t decline(vom_asset_t*, uint32_t, const VALUE*, VALUE*) { return 0; }
int32_t make(vom_asset_t* a, uint32_t, const VALUE*, VALUE* r) {
  auto* t = new test_asset();
  t->base.isa = &asset_ops;
  t->made = true;
  t->passport = of(a)->passport;
  ++made_alive;
  T->value_int64_data_set(r, int64_t(reinterpret_cast<intptr_t>(t)), T_ASSET, 0);
  return 1;
}
int32_t extend(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* r) {
  int32_t on = 0;
  if (argc) get_int(&argv[0], &on);
  if (on)
    of(a)->passport->flags |= VOM_PASSPORT_EXTENDABLE;
  else
    of(a)->passport->flags &= ~uint64_t(VOM_PASSPORT_EXTENDABLE);
  set_int(r, on);
  return 1;
}
int32_t hide_ghost(vom_asset_t*, uint32_t argc, const VALUE* argv, VALUE* r) {
  int32_t on = 0;
  if (argc) get_int(&argv[0], &on);
  ghost.hidden = on != 0;
  set_int(r, on);
  return 1;
}

vom_method_def_t probe_methods[12];

// ---- Items, enumeration and any name

int32_t items[10];

int32_t item_get(vom_asset_t*, const VALUE* key, VALUE* out) {
  int32_t k;
  if (!get_int(key, &k) || k < 0 || k >= 10) return 0;
  set_int(out, items[k]);
  return 1;
}
int32_t item_set(vom_asset_t*, const VALUE* key, const VALUE* v) {
  int32_t k, n;
  if (!get_int(key, &k) || k < 0 || k >= 10 || !get_int(v, &n)) return 0;
  items[k] = n;
  return 1;
}
// Yields "a", "b", "c"; the position is the index of the next one (undefined at the start).
int32_t item_next(vom_asset_t*, VALUE* position, VALUE* out) {
  int32_t at = 0;
  get_int(position, &at);
  static const char* const letters[] = {"a", "b", "c"};
  if (at < 0 || at >= 3) return 0;
  set_text(out, letters[at]);
  set_int(position, at + 1);
  return 1;
}
int32_t any_get(vom_asset_t*, uint64_t name, VALUE* out) {
  if (name != sym("dynamic")) return 0;
  set_int(out, dynamic_value);
  return 1;
}
int32_t any_set(vom_asset_t*, uint64_t name, const VALUE* v) {
  if (name != sym("dynamic")) return 0;
  return get_int(v, &dynamic_value) ? 1 : 0;
}

vom_passport_t probe_passport, ghost_passport;

void make_assets() {
  for (int i = 0; i < 10; ++i) items[i] = i * 10;
  int p = 0;
  probe_properties[p++] = {0, sym("title"), title_get, nullptr};
  probe_properties[p++] = {0, sym("count"), count_get, count_set};
  probe_properties[p++] = {0, sym("blocked"), nullptr, nullptr};
  probe_properties[p++] = {0, sym("blocked"), title_get, nullptr};
  probe_properties[p++] = {0, sym("flaky"), declining_get, nullptr};
  probe_properties[p++] = {0, sym("flaky"), second_get, nullptr};
  int m = 0;
  probe_methods[m++] = {0, sym("add"), 1, add1};
  probe_methods[m++] = {0, sym("add"), 2, add2};
  probe_methods[m++] = {0, sym("add"), 3, add3};
  probe_methods[m++] = {0, sym("pick"), 3, pick3};
  probe_methods[m++] = {0, sym("pick"), 1, nullptr};
  probe_methods[m++] = {0, sym("pick"), 0, pick0};
  probe_methods[m++] = {0, sym("sum"), 0, sum};
  probe_methods[m++] = {0, sym("fail"), 0, fail};
  probe_methods[m++] = {0, sym("decline"), 0, decline};
  probe_methods[m++] = {0, sym("make"), 0, make};
  probe_methods[m++] = {0, sym("extend"), 1, extend};
  probe_methods[m++] = {0, sym("hideGhost"), 1, hide_ghost};
  probe_passport = {0,        sym("probe"), probe_properties, uint64_t(p), probe_methods, uint64_t(m),
                    item_get, item_set,     item_next,        any_get,     any_set};
  ghost_passport = {0, sym("ghost"), nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
  probe.base.isa = &asset_ops;
  probe.passport = &probe_passport;
  ghost.base.isa = &asset_ops;
  ghost.passport = &ghost_passport;
}

}  // namespace

int main(int argc, char** argv) {
  bool stress = false;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--gc-stress"))
      stress = true;
    else
      file = argv[i];
  }
  if (!file) {
    std::fprintf(stderr, "usage: asset_host [--gc-stress] FILE\n");
    return 2;
  }
  T = api::function_table();
  make_assets();

  vks::set_default_features(vks::feature_file_io | vks::feature_eval);
  vks::install_compiler();
  auto* vm = new vks::VM;
  vm->std_in = vm->std_out = vm->std_err = vks::console_stream::instance();
  if (stress) vm->set_stress(true);
  vks::install_interpreter(vm);
  vks::install_globals(vm);

  // Published on the thread's machine, which is the one just made.
  std::printf("published %u %u\n", T->set_global_asset(&probe.base), T->set_global_asset(&ghost.base));
  std::printf("refused %u\n", T->set_global_asset(nullptr));
  std::fflush(stdout);

  int status = 0;
  tool::wstring path = tool::from_utf8(tool::chars(file, std::strlen(file)));
  try {
    vks::CsScope scope(vm, vm->global_namespace());
    vks::load_file(&scope, path, nullptr);
  } catch (const vks::script_exception& e) {
    if (e.code != vks::err_exit) {
      vks::report_unhandled_exception(vm, vks::UNDEFINED_VALUE);
      status = 1;
    }
  }
  vm->std_out->flush_line();
  delete vm;
  std::printf("after the machine: probe %d, ghost %d, made %d\n", probe.refs, ghost.refs, made_alive);
  return status;
}
