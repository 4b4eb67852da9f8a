// Choosing the window layer's driver: headless when asked for (LX_HEADLESS=1) or when there is no
// display to open, GTK otherwise.
#include "pal/window/window_driver.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "pal/window/window.h"

namespace pal::window_detail {

window_driver& driver() {
  static window_driver* chosen = [] {
    const char* headless = std::getenv("LX_HEADLESS");
    bool forced = headless && std::strcmp(headless, "1") == 0;
    window_driver* d = nullptr;
    // GTK belongs to the main thread: a driver first asked for elsewhere is the headless one.
    if (!forced && on_main_thread()) d = make_gtk_driver();
    return d ? d : make_headless_driver();
  }();
  return *chosen;
}

}  // namespace pal::window_detail
