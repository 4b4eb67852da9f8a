// A machine with the compiler, the interpreter and the globals (so the bridge is installed) that
// runs source text, collects what it prints and keeps values it computed for the collector.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tool/async/dispatch.h"
#include "vks/bridge/bridge.h"
#include "vks/compiler/script_compiler.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

// A program and what it prints.
struct row {
  const char* program;
  const char* printed;
};

class Bridge : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  string_stream* out = nullptr;
  std::unique_ptr<GC_vector> held;

  void SetUp() override {
    install_compiler();
    vm = new VM;
    out = new string_stream;
    vm->std_out = out;
    install_interpreter(vm);
    install_globals(vm);
    held = std::make_unique<GC_vector>(vm);
  }
  void TearDown() override {
    held.reset();
    delete vm;
    delete out;
  }
  static std::string narrow(const tool::wstring& s) { return tool::string(s.view()).c_str(); }
  static std::string narrow(tool::wchars s) { return tool::string(s).c_str(); }

  // Runs the program as a function body; its result (kept in `held`), or what it printed
  // followed by "error N: message" in `failure`.
  value eval(const std::string& source, std::string* failure = nullptr) {
    // The body runs as a function of its own, so its variables are its locals.
    std::string wrapped = "return (function() {\n" + source + "\n})();";
    std::u16string text(wrapped.begin(), wrapped.end());
    string_i_stream in(text.data(), text.size());
    in.set_name(u"test.vks");
    try {
      // Each program runs in a namespace of its own.
      value ns = vm->new_namespace(vm->global_namespace(), symbol_of("program"), UNDEFINED_VALUE);
      value f = UNDEFINED_VALUE;
      protector_t hold(vm, ns, f);
      CsScope scope(vm, ns);
      f = scope.compile_function(&in, {}, 0);
      value r = call_function_from_native(vm, f, ns, nullptr, 0);
      held->items.push_back(r);
      return r;
    } catch (const script_exception& e) {
      std::string tail = "error " + std::to_string(e.code) + ": " +
                         narrow(tool::wstring(vm->error_message().c_str()));
      if (failure) *failure = tail;
      if (!failure) ADD_FAILURE() << source << " -> " << tail;
      return UNDEFINED_VALUE;
    }
  }
  // Runs module code (class declarations) in the global namespace.
  void module(const std::string& source) {
    std::u16string text(source.begin(), source.end());
    string_i_stream in(text.data(), text.size());
    CsScope scope(vm, vm->global_namespace());
    value f = scope.compile_stream(&in);
    protector_t hold(vm, f);
    if (f != NULL_VALUE) call_function_from_native(vm, f, vm->global_namespace(), nullptr, 0);
  }
  // What the program printed, or what it printed and then "error N: message".
  std::string run(const std::string& source) {
    std::string failure;
    eval(source, &failure);
    return printed() + failure;
  }
  template <size_t N>
  void check_rows(const row (&rows)[N]) {
    for (const row& r : rows) EXPECT_EQ(run(r.program), r.printed) << r.program;
  }
  std::string printed() {
    std::string s = narrow(out->to_string());
    delete out;
    out = new string_stream;
    vm->std_out = out;
    return s;
  }
};

}  // namespace vks::testing
