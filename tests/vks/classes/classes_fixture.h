// A machine with the compiler, the interpreter, the globals and the built-in classes that runs
// source text and collects what it prints; posted work (change deliveries, task steps) runs
// after the program, as the owner thread's loop would run it.
#pragma once

#include <string>

#include "tests/vks/support/run_script.h"
#include "vks/globals/globals.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {

class Classes : public ScriptRun {
 protected:
  void install(VM* machine) override { install_globals(machine); }
  // What the program printed (with the posted work run after it unless `pump` is false), or
  // what it printed followed by "error N: message".
  std::string run(const std::string& source, bool pump = true) {
    options o;
    o.pump = pump;
    return run_source(source, o);
  }
};

}  // namespace vks::testing
