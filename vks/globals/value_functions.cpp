// The global functions over single values: hash, symbol, missed, rand, toInteger, toFloat,
// membersOf and dumpScopes, and the printing of values through their toHtmlString and
// toCssString methods.
#include <cmath>
#include <ctime>
#include <mutex>
#include <string>

#include "vks/globals/value_functions.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : VOID_VALUE; }

// Exactly one argument: fewer is error 4, more error 3, both naming the function.
value only_arg(VM* vm, const char* name) {
  if (argn(vm) < 1) vm->throw_error(err_arg_count, symbol_of(name));
  if (argn(vm) > 1) vm->throw_error(err_too_many_args, symbol_of(name));
  return arg_at(vm, 0);
}

value g_hash(VM* vm, value, value) { return int_value(int32_t(hash_value(only_arg(vm, "hash")))); }

value g_symbol(VM* vm, value, value) {
  value v = only_arg(vm, "symbol");
  if (is_symbol(v)) return v;
  if (!is_string(v)) vm->throw_error(err_type, v);
  return symbol_of(string_data(v), string_length(v));
}

value g_missed(VM* vm, value, value) { return bool_value(only_arg(vm, "missed") == VOID_VALUE); }

// Park–Miller over one process-wide seed taken from the clock at the first call.
value g_rand(VM* vm, value, value) {
  value n = only_arg(vm, "rand");
  if (!is_int(n)) vm->throw_error(err_type, n);
  static std::once_flag seeded;
  static int64_t seed = 1;
  std::call_once(seeded, [] {
    seed = int64_t(std::time(nullptr));
    if (seed == 0) seed = 1;
  });
  seed = seed * 16807 - (seed / 127773) * 2147483647;
  if (seed < 0) seed += 2147483647;
  if (to_int(n) == 0) return int_value(0);
  return int_value(int32_t(seed % int64_t(to_int(n))));
}

value g_to_integer(VM* vm, value, value) {
  value v = arg_at(vm, 0);
  value otherwise = argn(vm) > 1 ? arg_at(vm, 1) : int_value(0);
  if (is_float(v)) return int_value(saturate_int(std::trunc(to_float(v))));
  if (v == NAN_VALUE || v == INF_VALUE) return otherwise;
  value r = to_integer(vm, v, false, VOID_VALUE);
  return r == VOID_VALUE ? otherwise : r;
}

value g_to_float(VM* vm, value, value) {
  value v = arg_at(vm, 0);
  value otherwise = argn(vm) > 1 ? arg_at(vm, 1) : float_value(0.0);
  if (v == UNDEFINED_VALUE || v == NULL_VALUE || v == VOID_VALUE) return float_value(0.0);
  if (is_int(v) || is_float(v) || v == NAN_VALUE || v == INF_VALUE || is_bool(v))
    return to_float(vm, v);
  if (is_string(v)) {
    value r = to_float(vm, v, false, VOID_VALUE);
    return r == VOID_VALUE ? otherwise : r;
  }
  return otherwise;
}

// A new plain Object over the argument's own property store. The two objects keep their own
// counts, so nothing sizes a buffer by a count: every reader walks the store.
value g_members_of(VM* vm, value, value) {
  value v = only_arg(vm, "membersOf");
  if (!is_object(v) || !has_object_layout(v)) vm->throw_error(err_type, v);
  protector_t hold(vm, v);
  load_object(vm, &v);  // a stored object shares the store it read, not its empty one
  value o = vm->new_object(vm->object_class);
  word_at(o, ow_props) = word_at(v, ow_props);
  word_at(o, ow_count) = object_count(v);
  return o;
}

// The scope stack from the innermost scope out: each namespace once, as "scope[depth]:" and its
// own properties, one a line, indented by depth + 1 tabs as "key : value" in source form; the
// depth counts from the outermost scope (0). A newline and a vertical tab end the dump.
value g_dump_scopes(VM* vm, value, value) {
  stream* out = vm->std_out;
  if (!out) return UNDEFINED_VALUE;
  value previous = 0;
  for (size_t depth = vm->scope_count(); depth-- > 0;) {
    value ns = vm->scope_at(depth)->ns;
    if (ns == previous) continue;
    previous = ns;
    out->printf(u"scope[%d]:\n", int(depth));
    if (!has_object_layout(ns)) continue;
    object_props_iterator it(vm, ns);
    value key = 0, val = 0;
    protector_t hold(vm, key, val);
    while (it.next(&key, &val)) {
      for (size_t tab = 0; tab <= depth; ++tab) out->put_str("\t");
      print_value(vm, key, out);
      out->put_str(" : ");
      print_value_source(vm, val, out, false);
      out->put_str("\n");
    }
    previous = vm->scope_at(depth)->ns;  // a collection may have moved it
  }
  out->put_str("\n\v");
  return UNDEFINED_VALUE;
}

native_method_def value_functions[] = {
    VKS_METHOD("hash", g_hash),
    VKS_METHOD("symbol", g_symbol),
    VKS_METHOD("missed", g_missed),
    VKS_METHOD("rand", g_rand),
    VKS_METHOD("toInteger", g_to_integer),
    VKS_METHOD("toFloat", g_to_float),
    VKS_METHOD("membersOf", g_members_of),
    VKS_METHOD("dumpScopes", g_dump_scopes),
    VKS_END_METHODS};

}  // namespace

value method_text(VM* vm, value v, const char* method, const char* what) {
  protector_t hold(vm, v);
  value fn = UNDEFINED_VALUE;
  for (const char* name : {method, "toString"}) {
    value found = UNDEFINED_VALUE;
    value self = v;
    if (get_property(vm, &self, symbol_of(name), &found) && found != UNDEFINED_VALUE &&
        found != VOID_VALUE) {
      fn = found;
      break;
    }
  }
  if (!is_function(fn) && !is_native_function(fn))
    vm->throw_error(err_not_supported, v, what);
  return call_function(vm, fn, v, nullptr, 0);
}

namespace {

void print_through(VM* vm, value v, stream* out, const char* method, const char* what) {
  value r = method_text(vm, v, method, what);
  if (is_string(r)) out->put_chars(string_data(r), string_length(r));
}

}  // namespace

void print_html_string(VM* vm, value v, stream* out) {
  print_through(vm, v, out, "toHtmlString", "toHtmlString() method");
}

void print_css_string(VM* vm, value v, stream* out) {
  print_through(vm, v, out, "toCssString", "toCssString() method");
}

void define_value_functions(VM* vm) {
  value ns = vm->global_namespace();
  vm->add_methods(&ns, value_functions);
}

}  // namespace vks
