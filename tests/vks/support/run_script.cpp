// The shared script-running fixture: machine set-up and tear-down, running a source in its own
// namespace, and collecting what it printed.
#include "tests/vks/support/run_script.h"

#include "tool/async/dispatch.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {

std::string narrow(const tool::wstring& s) { return tool::string(s.view()).c_str(); }
std::string narrow(const std::u16string& s) {
  return tool::string(tool::wchars(s.data(), s.size())).c_str();
}
std::string narrow(const char16_t* s) { return narrow(std::u16string(s)); }

void ScriptRun::make_machine(uint32_t features) {
  if (vm) {
    vm->std_out = nullptr;
    vm->std_err = nullptr;
  }
  delete vm;
  delete out;
  delete err;
  install_compiler();
  set_default_features(features);
  vm = new VM;
  set_default_features(0);
  out = new string_stream;
  err = new string_stream;
  vm->std_out = out;
  vm->std_err = err;
  install_interpreter(vm);
  install(vm);
}

void ScriptRun::TearDown() {
  drain();
  vm->std_out = nullptr;
  vm->std_err = nullptr;
  delete vm;
  delete out;
  delete err;
  vm = nullptr;
  out = err = nullptr;
}

bool ScriptRun::load(CsScope* scope, stream* in, bool template_mode, value* result) {
  value f = scope->compile_stream(in, template_mode, 1);
  if (f == NULL_VALUE) return false;
  protector_t hold(vm, f);
  *result = call_function_from_native(vm, f, scope->ns, nullptr, 0);
  return true;
}

std::string ScriptRun::run_source(const std::u16string& source, const options& o) {
  string_i_stream in(source.data(), source.size());
  in.set_name(o.file);
  printed();
  std::string tail;
  try {
    value name = o.ns_name ? symbol_of(o.ns_name) : NULL_VALUE;
    CsScope scope(vm, vm->new_namespace(vm->global_namespace(), name, UNDEFINED_VALUE));
    value result = UNDEFINED_VALUE;
    protector_t hold(vm, scope.ns, result);  // the scope is not on the machine's stack
    if (!load(&scope, &in, o.template_mode, &result)) return "null";
    if (o.pump) drain();
    if (o.with_result) tail = "=> " + narrow(print_to_string(vm, result));
  } catch (const script_exception& e) {
    std::string shown = printed();
    return (o.output_before_error ? shown : std::string()) + error_text(e);
  }
  return printed() + tail;
}

std::string ScriptRun::run_source(const std::string& source, const options& o) {
  tool::wstring text(tool::string(source.c_str()).view());  // UTF-8
  return run_source(std::u16string(text.c_str(), text.length()), o);
}

std::string ScriptRun::error_text(const script_exception& e) {
  return "error " + std::to_string(e.code) + ": " +
         narrow(tool::wstring(vm->error_message().c_str()));
}

std::string ScriptRun::printed() {
  std::string s = narrow(out->to_string());
  delete out;
  out = new string_stream;
  vm->std_out = out;
  return s;
}

std::string ScriptRun::errors() {
  std::string s = narrow(err->to_string());
  delete err;
  err = new string_stream;
  vm->std_err = err;
  return s;
}

void ScriptRun::drain() {
  if (auto* d = tool::async::dispatch::current(false))
    for (int i = 0; i < 1000 && d->pump();) ++i;
}

}  // namespace vks::testing
