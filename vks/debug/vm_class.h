// The class VM, the scripts' way to the machine's debugger and a few machine-level services.
#pragma once

namespace vks {

// Every machine built afterwards defines VM (once per process).
void install_debugging();

}  // namespace vks
