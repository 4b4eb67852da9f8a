// The global functions of the root namespace: load, eval, parseData, compile, loadbc, store,
// fetch and gc, and the installation of everything this library defines.
#include "vks/globals/globals.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "vks/bridge/asset_class.h"
#include "vks/bridge/bridge.h"
#include "vks/classes/classes.h"
#include "vks/globals/stream_class.h"
#include "vks/globals/value_functions.h"
#include "vks/globals/xml_scanner.h"
#include "vks/image/image_reader.h"
#include "vks/image/image_writer.h"
#include "vks/interp/interpreter.h"
#include "vks/regexp/regexp_class.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"
#include "vks/values/values.h"

namespace vks {

void install_module_operations();

namespace {

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : VOID_VALUE; }

void need_args(VM* vm, const char* name, int least, int most) {
  if (argn(vm) < least) vm->throw_error(err_arg_count, symbol_of(name));
  if (argn(vm) > most) vm->throw_error(err_too_many_args, symbol_of(name));
}

// A source argument: a String path opened with `mode` (error 19 when it cannot be), or a Stream
// object's stream. `opened` tells whether the caller must close it.
stream* source_stream(VM* vm, value v, const char* mode, bool* opened) {
  if (is_string(v)) {
    tool::wstring path = string_text(v);
    stream* s = vm->open_file_stream(path, mode);
    if (!s) vm->throw_error(19, path.c_str());
    *opened = true;
    return s;
  }
  if (stream* s = stream_of(vm, v)) {
    *opened = false;
    return s;
  }
  vm->throw_error(err_type, v);
}

value g_load(VM* vm, value, value) {
  need_args(vm, "load", 1, 2);
  value src = arg_at(vm, 0);
  bool to_output = argn(vm) > 1 && is_true(arg_at(vm, 1));
  CsScope here(vm, vm->current_namespace());
  stream* out = to_output ? vm->std_out : nullptr;
  if (is_string(src)) return load_file(&here, string_text(src), out);
  if (stream* s = stream_of(vm, src)) return load_stream(&here, s, out);
  vm->throw_error(err_type, src);
}

// Pushes one lenient scope per environment object, the first outermost.
class eval_scopes {
 public:
  eval_scopes(VM* vm, value env) {
    if (env == VOID_VALUE || env == UNDEFINED_VALUE) return;
    // A later item that is no object throws from here, where no destructor runs: the scopes
    // pushed for the earlier items are popped before the error leaves.
    try {
      push_all(vm, env);
    } catch (...) {
      pop_all();
      throw;
    }
  }
  ~eval_scopes() { pop_all(); }
  eval_scopes(const eval_scopes&) = delete;
  eval_scopes& operator=(const eval_scopes&) = delete;

 private:
  void push_all(VM* vm, value env) {
    // Name lookups read a scope's store directly: stored objects are read first.
    if (is_array(env)) {
      protector_t hold(vm, env);
      load_array(vm, &env);
      for (uint32_t i = 0; i < array_length(env); ++i) {
        value item = vector_item(word_at(env, aw_items), i);
        if (!is_object(item)) vm->throw_error(err_type, item);
        load_persistent(vm, &item);
        scopes.emplace_back(new auto_scope(vm, item, 1));
      }
      return;
    }
    if (!is_object(env)) vm->throw_error(err_type, env);
    load_persistent(vm, &env);
    scopes.emplace_back(new auto_scope(vm, env, 1));
  }
  // Last pushed first.
  void pop_all() {
    while (!scopes.empty()) {
      delete scopes.back();
      scopes.pop_back();
    }
  }

  std::vector<auto_scope*> scopes;
};

value g_eval(VM* vm, value self, value) {
  need_args(vm, "eval", 1, 2);
  if (!vm->feature_allowed(feature_eval)) vm->throw_error(err_not_available, "EVAL");
  value src = arg_at(vm, 0), env = arg_at(vm, 1);
  protector_t hold(vm, src, self);
  eval_scopes scopes(vm, env);
  CsScope* scope = vm->current_scope();
  if (is_bytes(src)) {
    binary_i_stream in(tool::array<uint8_t>(bytes_data(src), bytes_length(src)), false);
    check_bytecode_header(vm, &in, true);
    value code = read_code_image_body(vm, &in);
    if (!code) return UNDEFINED_VALUE;
    value fn = vm->new_closure(code, NULL_VALUE, vm->current_namespace());
    return call_function_from_native(vm, fn, self, nullptr, 0);
  }
  value fn;
  if (is_string(src)) {
    string_i_stream in(string_data(src), string_length(src));
    in.set_name(vm->source_url.c_str());
    fn = scope->compile_function(&in, {}, 0);
  } else if (stream* s = stream_of(vm, src)) {
    fn = scope->compile_function(s, {}, 0);
  } else {
    vm->throw_error(err_type, src);
  }
  if (!is_function(fn)) return UNDEFINED_VALUE;
  return call_function_from_native(vm, fn, self, nullptr, 0);
}

value g_parse_data(VM* vm, value, value) {
  need_args(vm, "parseData", 1, 1);
  value src = arg_at(vm, 0);
  CsScope* scope = vm->current_scope();
  value fn;
  if (is_string(src)) {
    string_i_stream in(string_data(src), string_length(src));
    fn = scope->compile_data_expression(&in);
  } else if (stream* s = stream_of(vm, src)) {
    fn = scope->compile_data_expression(s);
  } else {
    vm->throw_error(err_type, src);
  }
  if (!is_function(fn)) return UNDEFINED_VALUE;
  return call_in_scope(vm, fn, nullptr, 0);
}

value g_compile(VM* vm, value, value) {
  need_args(vm, "compile", 2, 3);
  value src = arg_at(vm, 0), dst = arg_at(vm, 1);
  bool template_mode = argn(vm) > 2 && is_true(arg_at(vm, 2));
  protector_t hold(vm, src, dst);
  if (!is_string(src) && !stream_of(vm, src)) vm->throw_error(err_type, src);
  if (!is_string(dst) && !stream_of(vm, dst)) vm->throw_error(err_type, dst);
  bool src_opened = false;
  stream* in = source_stream(vm, src, "ru", &src_opened);
  stream_closer close_in(src_opened ? in : nullptr);
  stream* out = nullptr;
  bool out_opened = false;
  if (is_string(dst)) {
    out = vm->open_file_stream(string_text(dst), "wb");
    if (!out) vm->throw_error(13);
    out_opened = true;
  } else {
    out = stream_of(vm, dst);
  }
  stream_closer close_out(out_opened ? out : nullptr);
  if (!out->is_output()) vm->throw_error(13);
  CsScope here(vm, vm->current_namespace());
  return bool_value(compile_to_image(&here, in, out, template_mode));
}

value g_loadbc(VM* vm, value, value) {
  need_args(vm, "loadbc", 1, 1);
  value src = arg_at(vm, 0);
  CsScope here(vm, vm->current_namespace());
  if (is_string(src)) return bool_value(load_bytecode_file(&here, string_text(src)));
  if (stream* s = stream_of(vm, src)) return bool_value(load_bytecode_stream(&here, s));
  vm->throw_error(err_type, src);
}

value g_store(VM* vm, value, value) {
  need_args(vm, "store", 2, 2);
  value dst = arg_at(vm, 0), v = arg_at(vm, 1);
  if (is_string(dst)) {
    protector_t hold(vm, v);
    stream* out = vm->open_file_stream(string_text(dst), "wb+");
    if (!out) return FALSE_VALUE;
    stream_closer closer(out);
    return bool_value(write_value_image(vm, v, out));
  }
  if (stream* s = stream_of(vm, dst)) return bool_value(write_value_image(vm, v, s));
  vm->throw_error(err_type, dst);
}

value g_fetch(VM* vm, value, value) {
  need_args(vm, "fetch", 1, 1);
  value src = arg_at(vm, 0);
  stream* in = nullptr;
  bool opened = false;
  if (is_string(src)) {
    in = vm->open_file_stream(string_text(src), "rb");
    if (!in) return NULL_VALUE;
    opened = true;
  } else if (!(in = stream_of(vm, src))) {
    vm->throw_error(err_type, src);
  }
  stream_closer closer(opened ? in : nullptr);
  value out = 0;
  if (!read_value_image(vm, in, &out)) return NULL_VALUE;
  return out;
}

value stat_int(uint64_t n) { return int_value(int32_t(std::min<uint64_t>(n, INT32_MAX))); }

value g_gc(VM* vm, value, value) {
  need_args(vm, "gc", 0, 1);
  value size = arg_at(vm, 0);
  if (size != VOID_VALUE && !is_int(size)) vm->throw_error(err_type, size);
  gc_stats s = size == VOID_VALUE || to_int(size) < 0 ? vm->collect_garbage()
                                                     : vm->collect_and_resize(to_int(size));
  return make_value_list3(vm, stat_int(s.space_size), stat_int(s.free_bytes),
                          stat_int(s.used_bytes));
}

native_method_def global_functions[] = {
    VKS_METHOD("load", g_load),       VKS_METHOD("eval", g_eval),
    VKS_METHOD("parseData", g_parse_data), VKS_METHOD("compile", g_compile),
    VKS_METHOD("loadbc", g_loadbc),   VKS_METHOD("store", g_store),
    VKS_METHOD("fetch", g_fetch),     VKS_END_METHODS,
};
native_method_def always_functions[] = {
    VKS_METHOD("gc", g_gc),
    VKS_END_METHODS,
};

}  // namespace

void install_globals(VM* vm) {
  static std::once_flag once;
  std::call_once(once, [] {
    install_module_operations();
    install_bridge();
  });
  install_values(vm);
  install_classes(vm);
  install_asset_class(vm);
  install_regexp(vm);
  value ns = vm->global_namespace();
  protector_t hold(vm, ns);
  if (vm->compiler_state()) vm->add_methods(&ns, global_functions);
  vm->add_methods(&ns, always_functions);
  define_math(vm);
  define_json(vm);
  define_stream_class(vm);
  define_xml_scanner_class(vm);
  define_value_functions(vm);
  define_url_functions(vm);
  if (vm->compiler_state()) define_code_functions(vm);
}

}  // namespace vks
