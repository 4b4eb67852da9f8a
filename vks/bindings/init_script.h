// The engine's init script: one process-wide source text run for every root document of every
// window before its content is parsed; empty (nothing run) until set.
#pragma once

#include "tool/string.h"

namespace vks {

void set_init_script(tool::chars text);
tool::string init_script();

}  // namespace vks
