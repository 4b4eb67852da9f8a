// The message box through the window layer's driver.
#include "pal/window/message_box.h"

#include "pal/window/window_driver.h"

namespace pal {

void message_box(window_handle owner, const std::u16string& text, const std::u16string& caption) {
  if (!on_main_thread()) return;
  window_detail::driver().message_box(owner, text, caption);
}

}  // namespace pal
