// The fixture the script test programs share: a machine with the compiler and the interpreter
// that runs script source in a namespace of its own and answers what it printed, or what it
// printed followed by "error N: message" when it raised. Fixtures add the global functions and
// classes in `install` and may replace how a source is loaded in `load`.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tool/string.h"
#include "vks/compiler/script_compiler.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/value.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

// A program and what it prints.
struct row {
  const char* program;
  const char* printed;
};

std::string narrow(const tool::wstring& s);
std::string narrow(const std::u16string& s);
std::string narrow(const char16_t* s);

class ScriptRun : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  string_stream* out = nullptr;
  string_stream* err = nullptr;

  struct options {
    bool template_mode = false;
    bool pump = true;                 // run the owner thread's posted work after the program
    bool with_result = false;         // then "=> " and the program's result in printed form
    bool output_before_error = true;  // keep what was printed before "error N: message"
    const char* ns_name = "program";  // the program namespace's name; null gives it none
    const char16_t* file = u"test.vks";  // the source's name in messages
  };

  void SetUp() override { make_machine(0); }
  void TearDown() override;

  // A new machine with these feature flags and collected output streams, then `install`.
  void make_machine(uint32_t features);
  // What the machine gets beyond the compiler and the interpreter.
  virtual void install(VM*) {}
  // Compiles and runs the source in the scope's namespace: false when nothing was compiled.
  virtual bool load(CsScope* scope, stream* in, bool template_mode, value* result);

  // Runs source text; "null" when nothing compiled.
  std::string run_source(const std::u16string& source, const options& o);
  std::string run_source(const std::string& source, const options& o);
  // "error N: message" for a raised script error.
  std::string error_text(const script_exception& e);
  // What was printed since the last call, on standard output or standard error.
  std::string printed();
  std::string errors();
  // Runs what the owner thread has been posted until nothing is left.
  void drain();

  template <size_t N>
  void check_rows(const row (&rows)[N]) {
    for (const row& r : rows) EXPECT_EQ(run_source(std::string(r.program), options{}), r.printed)
        << r.program;
  }
};

}  // namespace vks::testing
