// The warning beep that refused input sounds. The platform layer installs the sound; without one
// (headless runs and tests) the beep is only counted.
#pragma once

#include <cstdint>

namespace html {

using warning_beep_fn = void (*)();

// Installs (null: removes) the sound of the beep.
void set_warning_beep(warning_beep_fn fn);
// Counts the beep, then sounds it through the installed function.
void warning_beep();
// The beeps sounded so far in this process.
uint64_t warning_beep_count();

}  // namespace html
