// The process-wide millisecond clock of requests and of waits on the UI thread: monotonic, with
// its origin taken on first use.
#pragma once

#include <cstdint>

namespace tool::async {

// Milliseconds since the first reading, wrapping as an unsigned 32-bit number.
uint32_t ms_clock();

}  // namespace tool::async
