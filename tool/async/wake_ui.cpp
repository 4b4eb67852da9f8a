// The replaceable UI wake-up.
#include "tool/async/wake_ui.h"

#include <atomic>

namespace html {

namespace {
std::atomic<wake_ui_handler> handler{nullptr};
}

void wake_ui() {
  if (wake_ui_handler h = handler.load(std::memory_order_acquire)) h();
}

wake_ui_handler set_wake_ui_handler(wake_ui_handler h) {
  return handler.exchange(h, std::memory_order_acq_rel);
}

}  // namespace html
