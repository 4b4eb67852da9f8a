// The exported message loop: the engine's own loop, and a pump that hands the quit message on.
#include "api/message_loop.h"

#include "mswin/message_loop.h"
#include "pal/window/event_loop.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window_constants.h"

namespace api {

int run_message_loop() {
  try {
    return mswin::run_message_loop();
  } catch (...) {
    return -1;
  }
}

bool pump_messages(bool wait) {
  try {
    pal::message m;
    if (wait) {
      // get_message waits for the next message, timers included.
      if (!pal::get_message(m)) {
        if (m.code != pal::WM_QUIT) return true;
        pal::post_quit(int(uint32_t(m.wparam)));
        return false;
      }
      pal::dispatch_message(m);
    }
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) {
      if (m.code == pal::WM_QUIT) {
        pal::post_quit(int(uint32_t(m.wparam)));
        return false;
      }
      pal::dispatch_message(m);
    }
    return true;
  } catch (...) {
    return true;
  }
}

void post_quit(int code) { pal::post_quit(code); }

}  // namespace api
