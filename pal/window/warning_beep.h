// pal warning beep, standing in for MessageBeep(MB_ICONWARNING): the display's bell under GTK,
// silent headless. Every beep is counted, so tests can see that refused input was answered.
#pragma once

#include <cstdint>

namespace pal {

// Sounds the warning beep; from any thread (only the main thread reaches the display).
void warning_beep();
// The beeps sounded since the process started.
uint64_t warning_beep_count();

}  // namespace pal
