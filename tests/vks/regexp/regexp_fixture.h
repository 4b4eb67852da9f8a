// The shared script fixture with the global functions (RegExp among them) installed.
#pragma once

#include <string>

#include "tests/vks/support/run_script.h"
#include "vks/globals/globals.h"

namespace vks::testing {

class Scripts : public ScriptRun {
 protected:
  void install(VM* machine) override { install_globals(machine); }
  std::string run(const std::string& source) { return run_source(source, options{}); }
};

}  // namespace vks::testing
