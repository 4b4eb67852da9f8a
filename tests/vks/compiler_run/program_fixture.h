// A machine with compiler and interpreter that compiles whole sources and runs them; what a
// program prints with output statements is collected.
#pragma once

#include <string>

#include "tests/vks/support/run_script.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {

class Program : public ScriptRun {
 protected:
  script_compiler* cc = nullptr;

  void SetUp() override {
    ScriptRun::SetUp();
    cc = static_cast<script_compiler*>(vm->compiler_state());
  }

  // What the program printed, then "=> " and its printed result; "error N: message" when
  // compiling or running raised.
  std::string run(const std::u16string& text, bool templ = false, bool with_result = false) {
    options o;
    o.template_mode = templ;
    o.with_result = with_result;
    o.output_before_error = false;
    o.file = u"prog.vks";
    return run_source(text, o);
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
