// The view's debug switch: its own byte, with 255 deferring to the process-wide value.
#include "html/view/debug_mode.h"

#include <atomic>

#include "html/view/view.h"

namespace html {

namespace {
std::atomic<uint8_t> process_mode{0};
}  // namespace

void set_process_debug_mode(uint8_t mode) { process_mode.store(mode, std::memory_order_relaxed); }
uint8_t process_debug_mode() { return process_mode.load(std::memory_order_relaxed); }

bool debug_mode(const html::view* v) {
  if (!v) return false;
  uint8_t own = uint8_t(v->debug_mode & 0xFF);
  return (own == 255 ? process_debug_mode() : own) != 0;
}

bool view::is_debug_mode() const { return html::debug_mode(this); }

}  // namespace html
