// A machine with compiler, interpreter, globals and the value classes that runs script text
// and answers what it printed, or "error N: message" when it raised.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vks/compiler/script_compiler.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

class Values : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  string_stream* out = nullptr;

  void SetUp() override { make_machine(0); }
  void TearDown() override {
    vm->std_out = nullptr;
    delete vm;
    delete out;
  }
  void make_machine(uint32_t features) {
    if (vm) vm->std_out = nullptr;
    delete vm;
    delete out;
    install_compiler();
    set_default_features(features);
    vm = new VM;
    set_default_features(0);
    out = new string_stream;
    vm->std_out = out;
    install_interpreter(vm);
    install_globals(vm);
  }
  static std::string narrow(const tool::wstring& s) { return tool::string(s.view()).c_str(); }

  std::string run(const std::string& source) {
    tool::wstring text(tool::string(source.c_str()).view());
    string_i_stream in(text.c_str(), text.length());
    in.set_name(u"test.vks");
    delete out;
    out = new string_stream;
    vm->std_out = out;
    try {
      // Each run declares its variables in a namespace of its own.
      value ns = vm->new_namespace(vm->global_namespace(), NULL_VALUE, UNDEFINED_VALUE);
      protector_t hold(vm, ns);
      CsScope scope(vm, ns);
      load_stream(&scope, &in, nullptr);
    } catch (const script_exception& e) {
      return narrow(out->to_string()) + "error " + std::to_string(e.code) + ": " +
             narrow(tool::wstring(vm->error_message().c_str()));
    }
    return narrow(out->to_string());
  }
  // What `stdout.print` writes for the value of an expression.
  std::string value_of(const std::string& expr) { return run("stdout.print(" + expr + ");"); }
};

struct case_row {
  const char* expr;
  const char* expected;
};

}  // namespace vks::testing
