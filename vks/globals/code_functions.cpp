// emit (a template run into a given stream) and inspectCode (a compilation without a run that
// reports every declaration to a script callback).
#include <memory>
#include <string>

#include "vks/compiler/script_compiler.h"
#include "vks/compiler/tokens.h"
#include "vks/globals/globals.h"
#include "vks/globals/stream_class.h"
#include "vks/globals/value_functions.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : VOID_VALUE; }

value g_emit(VM* vm, value, value) {
  if (argn(vm) < 2) vm->throw_error(err_arg_count, symbol_of("emit"));
  if (argn(vm) > 3) vm->throw_error(err_too_many_args, symbol_of("emit"));
  value src = arg_at(vm, 0), dst = arg_at(vm, 1), env = arg_at(vm, 2);
  stream* out = stream_of(vm, dst);
  if (!out) vm->throw_error(err_type, dst);
  if (!out->is_output()) vm->throw_error(26, "output stream is read-only");
  bool with_env = env != VOID_VALUE && env != UNDEFINED_VALUE;
  if (with_env && !is_plain_object(env)) vm->throw_error(err_type_expected, env, "'env' is not an object");
  protector_t hold(vm, src, env);
  if (with_env) load_object(vm, &env);  // name lookups read a scope's store directly
  std::unique_ptr<auto_scope> env_scope;
  if (with_env) env_scope.reset(new auto_scope(vm, env, 1));
  CsScope here(vm, vm->current_namespace());
  if (is_string(src)) return load_file(&here, string_text(src), out);
  if (stream* s = stream_of(vm, src)) return load_stream(&here, s, out);
  vm->throw_error(err_type, src);
}

// Reports the compiler's declarations to a script function: the kind symbol, the name, the
// line and whether the declaration begins.
class CDOMCB : public CsCompilerCallback {
 public:
  CDOMCB(VM* vm, value* callback) : vm(vm), callback(callback) {}

  void on_class(bool begin, const char* name, int kind, int line) override {
    static const value class_s = symbol_of("class"), namespace_s = symbol_of("namespace");
    value k = kind == tk_class ? class_s : kind == tk_namespace ? namespace_s : NULL_VALUE;
    report(k, name, line, begin);
  }
  void on_function(bool begin, const char* name, int kind, int line) override {
    static const value function_s = symbol_of("function"), property_s = symbol_of("property"),
                       undefined_s = symbol_of("property-undefined");
    value k = kind == fk_function           ? function_s
              : kind == fk_property         ? property_s
              : kind == fk_undefined_property ? undefined_s
                                              : NULL_VALUE;
    report(k, name, line, begin);
  }

 private:
  void report(value kind, const char* name, int line, bool begin) {
    value args[4] = {kind, UNDEFINED_VALUE, int_value(line), bool_value(begin)};
    protector_t hold(vm, args[0], args[1]);
    args[1] = vm->new_string_cstr(name ? name : "");
    CsScope here(vm, vm->current_namespace());
    call_function(vm, *callback, vm->current_namespace(), args, 4);
  }
  VM* vm;
  value* callback;
};

// Puts the machine's compiler callback back however the compilation ends.
class callback_guard {
 public:
  callback_guard(compiler* cc, CsCompilerCallback* cb) : cc(cc), saved(cc->set_callback(cb)) {}
  ~callback_guard() { cc->set_callback(saved); }
  callback_guard(const callback_guard&) = delete;
  callback_guard& operator=(const callback_guard&) = delete;

 private:
  compiler* cc;
  CsCompilerCallback* saved;
};

value g_inspect_code(VM* vm, value, value) {
  if (argn(vm) < 2) vm->throw_error(err_arg_count, symbol_of("inspectCode"));
  if (argn(vm) > 3) vm->throw_error(err_too_many_args, symbol_of("inspectCode"));
  value src = arg_at(vm, 0), callback = arg_at(vm, 1);
  if (!is_function(callback) && !is_native_function(callback))
    vm->throw_error(err_type_expected, callback, "function");
  protector_t hold(vm, src, callback);
  compiler* cc = vm->compiler_state();
  if (!cc) vm->throw_error(err_not_available, "EVAL");
  std::unique_ptr<string_i_stream> text;
  stream* in = nullptr;
  if (is_string(src)) {
    text.reset(new string_i_stream(string_data(src), string_length(src)));
    in = text.get();
  } else if (!(in = stream_of(vm, src))) {
    vm->throw_error(err_type, src);
  }
  // The source's text moves with the String; the stream reads a copy.
  std::u16string copy;
  if (text) {
    copy.assign(string_data(src), string_length(src));
    text.reset(new string_i_stream(copy.data(), copy.size()));
    in = text.get();
  }
  value ns = vm->new_namespace(vm->global_namespace(), NULL_VALUE, UNDEFINED_VALUE);
  protector_t hold_ns(vm, ns);
  CDOMCB reporter(vm, &callback);
  callback_guard guard(cc, &reporter);
  auto_scope scope(vm, ns);
  value fn = scope.compile_stream(in, false, 1);
  return is_function(fn) ? fn : NULL_VALUE;
}

native_method_def code_functions[] = {VKS_METHOD("emit", g_emit),
                                      VKS_METHOD("inspectCode", g_inspect_code), VKS_END_METHODS};

}  // namespace

void define_code_functions(VM* vm) {
  value ns = vm->global_namespace();
  vm->add_methods(&ns, code_functions);
}

}  // namespace vks
