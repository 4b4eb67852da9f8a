// The interpreter tests' machine: one per test with the interpreter installed, the assembler,
// and helpers that run assembled code as a function called from native code.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "assembler.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

inline std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }
inline std::string narrow(const tool::wstring& s) {
  return std::string(tool::string(s.view()).c_str());
}

class Interp : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  assembler* as = nullptr;
  void SetUp() override {
    vm = new VM;
    install_interpreter(vm);
    as = new assembler(vm);
  }
  void TearDown() override {
    delete as;
    delete vm;
  }
  value function_of(const std::string& text) {
    value code = as->assemble(text);
    return vm->new_closure(code, UNDEFINED_VALUE, vm->global_namespace());
  }
  // Assembles a function and calls it with `this` = the global namespace.
  value run(const std::string& text, std::initializer_list<value> args = {}) {
    value fn = function_of(text);
    return call_function_from_native(vm, fn, vm->global_namespace(), args.begin(),
                                     int(args.size()));
  }
  // The error code of running the text, or -1 when it returned.
  int error_of(const std::string& text, std::initializer_list<value> args = {}) {
    try {
      run(text, args);
    } catch (const script_exception& e) {
      return e.code;
    }
    return -1;
  }
  int error_of_call(value fn) {
    try {
      call_function_from_native(vm, fn, vm->global_namespace(), nullptr, 0);
    } catch (const script_exception& e) {
      return e.code;
    }
    return -1;
  }
  int error_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const script_exception& e) {
      return e.code;
    }
    return -1;
  }
  std::string message() { return narrow(vm->error_message()); }
  std::string printed(value v) { return narrow(print_to_string(vm, v)); }
  value str(const char* s) { return vm->new_string_cstr(s); }
};

}  // namespace vks::testing
