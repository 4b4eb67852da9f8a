// pal message boxes, standing in for MessageBoxW with MB_OK: a modal GTK message dialog where a
// display exists; the headless driver shows nothing.
#pragma once

#include <string>

#include "pal/window/window.h"

namespace pal {

// Shows the text under the caption over the owner (0: none) and returns once it is closed.
void message_box(window_handle owner, const std::u16string& text, const std::u16string& caption);

}  // namespace pal
