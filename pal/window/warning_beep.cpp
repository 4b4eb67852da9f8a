// The warning beep through the window layer's driver.
#include "pal/window/warning_beep.h"

#include "pal/window/window_driver.h"

namespace pal {

void warning_beep() {
  if (on_main_thread()) window_detail::driver().beep();
}

}  // namespace pal
