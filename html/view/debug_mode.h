// The debug switch of views: each view keeps its own byte (255 meaning "as the process says"),
// and the process keeps one value that the embedding sets for every view at once. A view in
// debug mode keeps its diagnostics for an inspector attached later.
#pragma once

#include <cstdint>

namespace html {

class view;

// The process-wide value that views whose byte is 255 read; 0 (off) until set.
void set_process_debug_mode(uint8_t mode);
uint8_t process_debug_mode();
// The view's byte, or the process-wide value when the byte is 255; true when non-zero. False
// for a null view.
bool debug_mode(const html::view* v);

}  // namespace html
