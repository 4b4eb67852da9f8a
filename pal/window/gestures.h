// pal gestures, standing in for user32's touch gestures: SetGestureConfig, GetGestureInfo and
// CloseGestureInfoHandle. Touch-screen contacts (translate_touch with input_device_touch, fed by
// both drivers) run one recogniser: WM_GESTURENOTIFY is sent at the first contact, when the
// window configures the gestures it wants; zoom, rotate and two-finger pan of a pair of contacts,
// press-and-tap and two-finger tap then queue WM_GESTURE (wParam the id, lParam an info handle),
// wrapped in GID_BEGIN and GID_END. A window that configures nothing gets no WM_GESTURE.
#pragma once

#include <cstdint>
#include <vector>

#include "pal/window/window.h"

namespace pal {

// Gesture ids and the flags of a step.
inline constexpr uint32_t GID_BEGIN = 1, GID_END = 2, GID_ZOOM = 3, GID_PAN = 4, GID_ROTATE = 5,
                          GID_TWOFINGERTAP = 6, GID_PRESSANDTAP = 7;
inline constexpr uint32_t GF_BEGIN = 1, GF_INERTIA = 2, GF_END = 4;
// Configuration bits: GC_ALLGESTURES with id 0; 1 for each gesture alone; the pan's own bits.
inline constexpr uint32_t GC_ALLGESTURES = 1, GC_ZOOM = 1, GC_ROTATE = 1, GC_TWOFINGERTAP = 1,
                          GC_PRESSANDTAP = 1, GC_PAN = 1,
                          GC_PAN_WITH_SINGLE_FINGER_VERTICALLY = 2,
                          GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY = 4, GC_PAN_WITH_GUTTER = 8,
                          GC_PAN_WITH_INERTIA = 0x10;

struct gesture_config {
  uint32_t id = 0, want = 0, block = 0;
  friend bool operator==(const gesture_config&, const gesture_config&) = default;
};

// WM_GESTURENOTIFY's lParam points to this record; the location is the first contact on the screen.
struct gesture_notify {
  uint32_t size = sizeof(gesture_notify);
  uint32_t flags = 0;
  window_handle target = 0;
  int x = 0, y = 0;
  uint32_t instance_id = 0;
};

// What a WM_GESTURE handle carries: the id, the GF_* flags, the location on the screen (the
// centre of the contacts; the held contact for press-and-tap) and the arguments: the distance
// between the contacts in device pixels for zoom, pan and two-finger tap, the rotation for rotate
// (rotate_angle_to_argument), the second contact's offset from the first as two signed 16-bit
// halves for press-and-tap, 0 for GID_BEGIN and GID_END.
struct gesture_info {
  uint32_t size = sizeof(gesture_info);
  uint32_t flags = 0;
  uint32_t id = 0;
  window_handle target = 0;
  int x = 0, y = 0;
  uint32_t instance_id = 0, sequence_id = 0;
  uint64_t arguments = 0;
};

// Replaces the window's configuration for the gestures of the current contacts (each entry adds
// its want bits and clears its block bits, id 0 standing for every gesture). The configuration
// starts empty at each first contact. False off the main thread, for a dead window, a reserved
// word other than 0, an empty or null list, an entry size other than gesture_config's or an id
// above GID_PRESSANDTAP.
bool set_gesture_config(window_handle window, uint32_t reserved, uint32_t count,
                        const gesture_config* list, uint32_t entry_size);
// The entries last set for the window (empty when none were).
std::vector<gesture_config> gesture_configuration(window_handle window);

// The record of a WM_GESTURE handle; false for a handle that is unknown, closed or too old (the
// newest 256 are kept).
bool get_gesture_info(intptr_t handle, gesture_info& out);
// Forgets the handle; the default window procedure closes the handle of WM_GESTURE.
bool close_gesture_info_handle(intptr_t handle);

// The rotate argument of an angle in radians (counter-clockwise on the screen positive, within
// ±2π): (angle + 2π) / 4π × 65535; and back.
uint64_t rotate_angle_to_argument(double radians);
double rotate_argument_to_angle(uint64_t argument);

}  // namespace pal
