// The pure rules of the window message dispatcher: how a message's parameters become the arguments
// of the view call it makes (activation codes, reported sizes, sizing edges, scroll codes, the
// non-client answer of a fixed-size window, track sizes with the frame, gesture steps and the
// gesture configuration a view asks for). Mouse and key words come from mswin/view_input.h.
#pragma once

#include <cstdint>
#include <vector>

#include "gool/geom.h"

namespace mswin {

// WM_ACTIVATE: 1 for exactly WA_ACTIVE, 2 for exactly WA_CLICKACTIVE, else 0 (a minimized
// window's activation carries a high word and so counts as 0).
int activation_code(uintptr_t wparam);

// WM_SIZE: the size the view hears, false when it hears nothing. Minimized reports (0, 0); restored
// and maximized report lParam's size when both halves are non-zero, else the client size, and only
// when both components are positive; other codes report nothing.
bool size_report(uintptr_t wparam, intptr_t lparam, gool::geom::point_t<int> client,
                 gool::geom::point_t<int>& out);

// WM_SIZING: the dragged edge (WMSZ_*) as a keypad position, 0 for an unknown edge.
int sizing_position(uintptr_t edge);

// WM_HSCROLL/WM_VSCROLL: the scroll event code of a scroll-bar request; false for requests that
// raise nothing (SB_THUMBPOSITION, SB_ENDSCROLL, unknown ones).
bool scroll_code(uint32_t request, uint32_t& code);
inline constexpr uint32_t SB_THUMBTRACK = 5;

// WM_NCHITTEST answered by the default hit test: a window that is not resizable has no sizing
// borders, so HTLEFT .. HTBOTTOMRIGHT become HTBORDER.
intptr_t fixed_size_hit_test(intptr_t code, bool resizable);

// The hit-test query event code the document answers WM_NCHITTEST with.
inline constexpr uint32_t hit_test_query = 4094;

// WM_GETMINMAXINFO: a client track size grown by the frame margins (left, top, right, bottom
// thicknesses) into a window track size. False when the size is unset: a component below 1 (the
// inherit marker included). Components above 32,767 clamp to it; the sums are taken in 64 bits and
// clamp the same way, so no script value overflows or gives a negative size.
bool track_size_with_frame(gool::geom::point_t<int> size, const gool::geom::rect_t<int>& margins,
                           gool::geom::point_t<int>& out);
inline constexpr int largest_track_size = 32767;

// WM_GESTURE: the view's gesture code and value of a gesture id and its 64-bit arguments; false
// for ids the view is not told (GID_END among them).
struct gesture_step {
  uint32_t code = 0;
  double value = 0;
};
bool gesture_step_of(uint32_t id, uint64_t arguments, gesture_step& out);

// WM_GESTURENOTIFY: the gesture configurations (id, want, block) for the flags a view asked for,
// in the platform's order: zoom, rotate, pan, press-and-tap, two-finger tap.
struct gesture_config {
  uint32_t id = 0, want = 0, block = 0;
  friend bool operator==(const gesture_config&, const gesture_config&) = default;
};
std::vector<gesture_config> gesture_configs(uint32_t flags);

// Gesture ids, flags of a gesture step and the flags a view asks for.
inline constexpr uint32_t GID_BEGIN = 1, GID_END = 2, GID_ZOOM = 3, GID_PAN = 4, GID_ROTATE = 5,
                          GID_TWOFINGERTAP = 6, GID_PRESSANDTAP = 7;
inline constexpr uint32_t GF_BEGIN = 1, GF_INERTIA = 2, GF_END = 4;
inline constexpr uint32_t GESTURE_FLAG_ZOOM = 0x1, GESTURE_FLAG_ROTATE = 0x2, GESTURE_FLAG_PAN_VERTICAL = 0x4,
                          GESTURE_FLAG_PAN_HORIZONTAL = 0x8, GESTURE_FLAG_TAP1 = 0x10, GESTURE_FLAG_TAP2 = 0x20,
                          GESTURE_FLAG_PAN_WITH_GUTTER = 0x4000, GESTURE_FLAG_PAN_WITH_INERTIA = 0x8000;

}  // namespace mswin
