// A machine with compiler and interpreter that compiles whole sources and runs them; what a
// program prints with output statements is collected.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vks/compiler/script_compiler.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

inline std::string narrow(const std::u16string& s) {
  return tool::string(tool::wchars(s.data(), s.size())).c_str();
}

class Program : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  script_compiler* cc = nullptr;
  string_stream* out = nullptr;

  void SetUp() override {
    install_compiler();
    vm = new VM;
    install_interpreter(vm);
    cc = static_cast<script_compiler*>(vm->compiler_state());
    out = new string_stream();
    vm->std_out = out;
  }
  void TearDown() override {
    vm->std_out = nullptr;
    delete vm;
    delete out;
  }

  // What the program printed, then "=> " and its printed result; "error N: message" when
  // compiling or running raised.
  std::string run(const std::u16string& text, bool templ = false, bool with_result = false) {
    string_i_stream in(text.data(), text.size());
    in.set_name(u"prog.vks");
    std::string printed;
    delete out;
    out = new string_stream();
    vm->std_out = out;
    try {
      // Each program runs in a namespace of its own.
      value ns = vm->new_namespace(vm->global_namespace(), symbol_of("program"), UNDEFINED_VALUE);
      value f = UNDEFINED_VALUE;
      protector_t hold(vm, ns, f);
      CsScope scope(vm, ns);
      f = cc->compile_stream(&scope, &in, templ, 1);
      if (f == NULL_VALUE) return "null";
      value r = call_function_from_native(vm, f, ns, nullptr, 0);
      printed = narrow(std::u16string(out->to_string().c_str()));
      if (with_result) printed += "=> " + narrow(std::u16string(print_to_string(vm, r).c_str()));
    } catch (const script_exception& e) {
      return "error " + std::to_string(e.code) + ": " + narrow(std::u16string(vm->error_message().c_str()));
    }
    return printed;
  }

  // The message part of the syntax error a source raises ("" when it compiles).
  std::string syntax(const std::u16string& text) {
    string_i_stream in(text.data(), text.size());
    in.set_name(u"prog.vks");
    try {
      CsScope scope(vm, vm->global_namespace());
      cc->compile_stream(&scope, &in, false, 1);
    } catch (const script_exception&) {
      std::string e = narrow(std::u16string(vm->error_message().c_str()));
      const std::string head = "bad syntax : ";
      if (e.compare(0, head.size(), head)) return e;
      return e.substr(head.size(), e.find('\n') - head.size());
    }
    return "";
  }
};

}  // namespace vks::testing
