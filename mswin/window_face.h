// The window face of any engine window over its handle: what popups, windowed elements and the
// engine window (where it keeps no state of its own) answer for html::iwindow's operations. Each
// answers its default, and changes nothing, without a live window.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "pal/window/window.h"

namespace mswin::face {

// Animation flags of `animate`.
inline constexpr uint32_t AW_HIDE = 0x00010000;
inline constexpr uint32_t AW_ACTIVATE = 0x00020000;

// The top-left of the window's rectangle on the screen.
gool::geom::point_t<int> position(pal::window_handle h);
// The client area's (0, 0) on the screen.
gool::geom::point_t<int> client_origin_on_screen(pal::window_handle h);
// The pointer in window coordinates (client coordinates when `client`).
gool::geom::point_t<int> cursor_position(pal::window_handle h, bool client);
gool::geom::point_t<int> client_size(pal::window_handle h);
gool::geom::point_t<int> window_size(pal::window_handle h);
// An inclusive rectangle of the client area, without erasing.
void invalidate(pal::window_handle h, const gool::geom::rect_t<int>& r);
void update_now(pal::window_handle h);
// The frame changed: the window is told at its current place (no move, size or activation).
void refresh_frame(pal::window_handle h);
// Shows or hides (AW_HIDE) at once: there is no animation to run. True for a live window.
bool animate(pal::window_handle h, uint32_t flags, uint32_t time_ms);
// Visible and not minimized.
bool is_shown(pal::window_handle h);
void enable(pal::window_handle h, bool on);
bool is_enabled(pal::window_handle h);

}  // namespace mswin::face
