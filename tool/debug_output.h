// The process-wide debug-output channel: one {callback, user data} pair that every diagnostic
// goes through. The host may replace it; a null callback silences the channel.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace tool {

using debug_output_callback = void (*)(void* param, unsigned subsystem, unsigned severity,
                                       const char16_t* text, size_t length);

struct debug_output_pair {
  debug_output_callback callback = nullptr;
  void* param = nullptr;
};

// The initial callback: the text as UTF-8 on standard error.
void default_debug_output(void* param, unsigned subsystem, unsigned severity,
                          const char16_t* text, size_t length);

// Replaces the pair as one unit and returns the one it replaced.
debug_output_pair set_debug_output(debug_output_pair pair);
debug_output_pair get_debug_output();

// Formats through the formatting engine and passes the text, with the two codes, to the
// callback; nothing is formatted while the callback is null.
void debug_print(unsigned subsystem, unsigned severity, const char* format, ...);
void debug_vprint(unsigned subsystem, unsigned severity, const char* format, va_list args);

}  // namespace tool
