// The touch-gesture recogniser (internal to pal/window): the contacts of each touch-screen frame
// become WM_GESTURENOTIFY and WM_GESTURE by the window's gesture configuration (gestures.h).
#pragma once

#include <cstdint>
#include <vector>

#include "pal/window/gestures.h"
#include "pal/window/input.h"

namespace pal::window_detail {

// Runs the recogniser over one frame of contacts (main thread; no lock held).
void recognise_gestures(const touch_event& event);

// The window's configuration is emptied at the start of each contact sequence.
void clear_gesture_config(window_handle window);
// Keeps the record and answers its new handle.
intptr_t store_gesture_info(const gesture_info& info);

// The gesture bits in force for each id (index GID_ZOOM .. GID_PRESSANDTAP) after the entries.
struct gesture_bits {
  uint32_t of[8] = {};
};
gesture_bits effective_gesture_bits(const std::vector<gesture_config>& entries);

}  // namespace pal::window_detail
