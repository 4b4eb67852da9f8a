// Non-client drags and size limits of top-levels (internal to pal/window): which windows draw
// their own frame, the drag a press on such a frame starts, its steps and its end, and a proposed
// rectangle kept inside a window's size limits. Main thread only.
#pragma once

#include "pal/window/input.h"
#include "pal/window/window_geometry.h"

namespace pal::window_detail {

// A window without WS_CAPTION, or one whose client area covers the whole window: the platform
// draws no frame around it, so the window answers WM_NCHITTEST for its own caption and borders.
bool self_framed(window_handle window);

// Asks the window whether it takes the whole window as its client area (WM_NCCALCSIZE answered
// without the default procedure); the platform is told when that changed.
void measure_frame(window_handle window);

// A press answered `hit` at the screen point: a left press answered HTCAPTION or HTLEFT ..
// HTBOTTOMRIGHT on a top-level that is neither minimized nor maximized starts a drag
// (WM_GETMINMAXINFO, then WM_ENTERSIZEMOVE) and answers true; otherwise nothing happens and the
// press is the client's.
bool begin_drag(window_handle window, int hit, const pointer_event& event, int screen_x, int screen_y);

// A pointer event while a drag is under way, which takes every one: a move steps a drag the layer
// drives, the release of the drag's button ends it. False when there is no drag.
bool drag_pointer(const pointer_event& event, int screen_x, int screen_y);

// A step the platform made: the window hears WM_MOVING or WM_SIZING with `bounds`, which it may
// change. False (nothing sent) when the window is not being dragged, or when `bounds` is the
// platform's echo of the last corrective placement.
bool drag_step(window_handle window, window_rect& bounds);

// Ends the drag under way: WM_EXITSIZEMOVE to the window when it still lives.
void end_drag();
// Forgets the drag under way without a word to the window (the input state is being reset).
void forget_drag();

// The rectangle with its size inside the limits; the sides the WMSZ_ `edge` names move, the others
// stay (0: the top-left stays). Sizes are at least 1.
window_rect clamp_to_limits(const size_limits& limits, const window_rect& r, int edge);

// The largest size a window takes, whatever it asks for: each side at most twice the largest
// monitor work area's (and 32,767), and no more pixels than a back buffer of 256 MiB holds.
struct size_cap {
  int width = 32767, height = 32767;
};
constexpr int64_t max_back_buffer_bytes = int64_t(256) << 20;
// From the monitors as they are now (not under the layer's lock: the driver is asked).
size_cap current_size_cap();
// The size kept to 1 and the cap on each side, the height cut further when the area is over.
void fit_size_to_cap(const size_cap& cap, int& width, int& height);

}  // namespace pal::window_detail
