// What the interpreter's INCLUDE and IMPORT instructions reach: the module operations of the
// library that loads sources and images, installed once per process. Without it both raise
// error 29.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;

struct module_hooks {
  // Includes the module named (or held) by `source` into the current namespace.
  value (*include)(VM* vm, value source);
  // The export value of the module at `url`.
  value (*import)(VM* vm, value url);
  // INCLUDE LIBRARY: the native library of that name.
  value (*include_library)(VM* vm, value name);
};
void set_module_hooks(const module_hooks* hooks);
const module_hooks* installed_module_hooks();

}  // namespace vks
