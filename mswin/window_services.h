// Small platform services of the window layer: the device of the input message being handled, the
// newest engine window of the process and the layered update of a window's picture.
#pragma once

#include <cstdint>

#include "pal/window/paint.h"
#include "pal/window/window.h"

namespace mswin {

// The device type (pal::input_device_*) of the input message being processed; 0 when the layer
// reports none.
uint32_t input_message_source();

// The window handle of the most recently registered view; 0 when no view is registered.
pal::window_handle newest_window();

// Updates the layered window from the picture at the window's current top-left; nothing for a
// picture of no width or height. False when nothing was updated.
bool layered_update(pal::window_handle window, const pal::pixel_image& picture);

}  // namespace mswin
