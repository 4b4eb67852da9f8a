// The runner's message loop and the nesting bound of the modal loops.
#include "mswin/message_loop.h"

#include <cstdint>

#include "pal/window/message_queue.h"

namespace mswin {

namespace {
thread_local int nested_loops = 0;
}

int run_message_loop() {
  pal::message m;
  while (pal::get_message(m)) pal::dispatch_message(m);
  return int(uint32_t(m.wparam));
}

nested_loop_guard::nested_loop_guard() {
  if (nested_loops >= nested_loop_limit) {
    refused_ = true;
    return;
  }
  ++nested_loops;
}

nested_loop_guard::~nested_loop_guard() {
  if (!refused_) --nested_loops;
}

int nested_loop_guard::depth() { return nested_loops; }

}  // namespace mswin
