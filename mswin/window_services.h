// Small platform services of the window layer: the device of the input message being handled and
// the newest engine window of the process.
#pragma once

#include <cstdint>

#include "pal/window/window.h"

namespace mswin {

// The device type (pal::input_device_*) of the input message being processed; 0 when the layer
// reports none.
uint32_t input_message_source();

// The window handle of the most recently registered view; 0 when no view is registered.
pal::window_handle newest_window();

}  // namespace mswin
