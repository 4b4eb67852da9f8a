// A machine with compiler, interpreter, globals and the value classes that runs script text
// and answers what it printed, or "error N: message" when it raised.
#pragma once

#include <string>

#include "tests/vks/support/run_script.h"
#include "vks/globals/globals.h"
#include "vks/runtime/roots.h"

namespace vks::testing {

class Values : public ScriptRun {
 protected:
  void install(VM* machine) override { install_globals(machine); }
  // Sources load as the global `load` would run them.
  bool load(CsScope* scope, stream* in, bool, value* result) override {
    *result = load_stream(scope, in, nullptr);
    return true;
  }
  std::string run(const std::string& source) {
    options o;
    o.ns_name = nullptr;
    o.pump = false;
    return run_source(source, o);
  }
  // What `stdout.print` writes for the value of an expression.
  std::string value_of(const std::string& expr) { return run("stdout.print(" + expr + ");"); }
};

struct case_row {
  const char* expr;
  const char* expected;
};

}  // namespace vks::testing
