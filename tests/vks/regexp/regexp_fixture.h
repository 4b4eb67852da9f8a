// A machine with the compiler, the interpreter and the globals (RegExp among them) that runs
// script text and answers what it printed, or what it printed then "error N: message".
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vks/compiler/script_compiler.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

struct row {
  const char* program;
  const char* printed;
};

class Scripts : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  string_stream* out = nullptr;

  void SetUp() override {
    install_compiler();
    vm = new VM;
    out = new string_stream;
    vm->std_out = out;
    install_interpreter(vm);
    install_globals(vm);
  }
  void TearDown() override {
    vm->std_out = nullptr;
    delete vm;
    delete out;
  }
  static std::string narrow(const tool::wstring& s) { return tool::string(s.view()).c_str(); }

  std::string run(const std::string& source) {
    std::u16string text(source.begin(), source.end());
    string_i_stream in(text.data(), text.size());
    in.set_name(u"test.vks");
    std::string tail;
    try {
      value ns = vm->new_namespace(vm->global_namespace(), symbol_of("program"), UNDEFINED_VALUE);
      value f = UNDEFINED_VALUE;
      protector_t hold(vm, ns, f);
      CsScope scope(vm, ns);
      f = scope.compile_stream(&in);
      if (f != NULL_VALUE) call_function_from_native(vm, f, ns, nullptr, 0);
    } catch (const script_exception& e) {
      tail = "error " + std::to_string(e.code) + ": " +
             narrow(tool::wstring(vm->error_message().c_str()));
    }
    std::string s = narrow(out->to_string());
    delete out;
    out = new string_stream;
    vm->std_out = out;
    return s + tail;
  }
  template <size_t N>
  void check_rows(const row (&rows)[N]) {
    for (const row& r : rows) EXPECT_EQ(run(r.program), r.printed) << r.program;
  }
};

}  // namespace vks::testing
