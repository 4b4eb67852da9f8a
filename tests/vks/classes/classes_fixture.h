// A machine with the compiler, the interpreter, the globals and the built-in classes that runs
// source text and collects what it prints; posted work (change deliveries, task steps) runs
// after the program, as the owner thread's loop would run it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tool/async/dispatch.h"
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

class Classes : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  string_stream* out = nullptr;
  string_stream* err = nullptr;

  void SetUp() override {
    install_compiler();
    vm = new VM;
    out = new string_stream;
    err = new string_stream;
    vm->std_out = out;
    vm->std_err = err;
    install_interpreter(vm);
    install_globals(vm);
  }
  void TearDown() override {
    drain();
    delete vm;
    delete out;
    delete err;
  }
  static std::string narrow(const tool::wstring& s) { return tool::string(s.view()).c_str(); }

  // Runs what the owner thread has been posted until nothing is left.
  void drain() {
    if (auto* d = tool::async::dispatch::current(false))
      for (int i = 0; i < 1000 && d->pump();) ++i;
  }

  // What the program printed (with the posted work run after it unless `pump` is false), or
  // what it printed followed by "error N: message".
  std::string run(const std::string& source, bool pump = true) {
    std::u16string text(source.begin(), source.end());
    string_i_stream in(text.data(), text.size());
    in.set_name(u"test.vks");
    std::string tail;
    try {
      // Each program runs in a namespace of its own.
      value ns = vm->new_namespace(vm->global_namespace(), symbol_of("program"), UNDEFINED_VALUE);
      value f = UNDEFINED_VALUE;
      protector_t hold(vm, ns, f);
      CsScope scope(vm, ns);
      f = scope.compile_stream(&in);
      if (f != NULL_VALUE) call_function_from_native(vm, f, ns, nullptr, 0);
      if (pump) drain();
    } catch (const script_exception& e) {
      tail = "error " + std::to_string(e.code) + ": " +
             narrow(tool::wstring(vm->error_message().c_str()));
    }
    return printed() + tail;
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
  std::string errors() {
    std::string s = narrow(err->to_string());
    delete err;
    err = new string_stream;
    vm->std_err = err;
    return s;
  }
};

}  // namespace vks::testing
