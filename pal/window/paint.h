// pal window painting, standing in for BeginPaint/EndPaint, UpdateWindow and UpdateLayeredWindow:
// each window paints into a back buffer (an image of its client size in device pixels) through a
// 2-D target, and end_paint presents the painted area. The last presented frame stays with the
// window: what tests and screen captures read.
#pragma once

#include <cstdint>
#include <vector>

#include "pal/gfx2d/render_target.h"
#include "pal/window/window.h"

namespace pal {

// Premultiplied B, G, R, A words, rows top to bottom.
struct pixel_image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct paint_info {
  window_rect rect;  // the area being painted, client coordinates; empty when nothing was invalid
  // Draws in client coordinates into the back buffer, clipped to `rect` (one clip is pushed).
  tool::handle<gfx2d::dc_render_target> target;
  // The back buffer's own cairo context, in client coordinates and clipped to `rect`.
  cairo_t* context = nullptr;
};

// Starts painting: answers the update rectangle and the targets, and validates the update region.
// The update rectangle starts as presented, except that a paint of the whole client area starts
// from unspecified pixels (it is expected to paint them all).
// False for a dead handle or while the window is already painting.
bool begin_paint(window_handle window, paint_info& out);
// Ends painting and presents the painted area, unless a window target presented during the paint.
// False when begin_paint did not start it.
bool end_paint(window_handle window, paint_info& paint);
// Sends WM_PAINT at once when the window has an update region.
bool update_window(window_handle window);

// The window's back buffer, made or fitted to the client size, with a reference the caller
// releases (cairo_surface_destroy); null for a dead handle, an empty client area or another thread.
// The area to be drawn (client coordinates) holds what is presented there, as in begin_paint.
cairo_surface_t* back_buffer(window_handle window, const window_rect& area);
// Presents an area of the back buffer (client coordinates, cut to the buffer) as end_paint does;
// false for a dead handle or a window without a back buffer. A present of the whole buffer swaps
// the buffer and the frame instead of copying.
bool present_back_buffer(window_handle window, const window_rect& area);

// Sends the presented frames on to the display (the compositor's flush); nothing headless.
void flush_display();

// Presents a per-pixel-alpha picture as the whole window at a screen position (the window takes
// the picture's size). False for a dead handle or a picture that does not hold width x height.
bool update_layered_window(window_handle window, const pixel_image& picture, int screen_x, int screen_y);

// The window's last presented frame (client size; transparent black where nothing was presented).
bool window_frame(window_handle window, pixel_image& out);
// The frame with the window's visible children composed over it, each at its place.
bool compose_window(window_handle window, pixel_image& out);
// What the screen shows in a rectangle: with the headless driver the visible top-levels composed
// in z-order over black, with GTK the root window's pixels. False for an empty rectangle.
bool capture_screen_area(const window_rect& area, pixel_image& out);

}  // namespace pal
