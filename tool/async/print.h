// Formatted diagnostics on the standard output, through the system's formatting engine.
#pragma once

namespace tool {

void print(const char* format, ...);

}  // namespace tool
