// pal::window_target: the 2-D render target of a window, drawing into the window's back buffer.
// begin binds it to the back buffer (made or fitted to the client size) and end presents the
// drawn area as end_paint does, so a paint shows at the end of drawing, with or without
// begin_paint around it. The target's pixel size is what its owner set at creation and by
// resize; drawing reaches the back buffer within it. A software target runs on the CPU device
// only; any other also supports the hardware kind. Tests can make the next end of drawing on a
// window's surfaces fail, and the next read of a layered window's pixels answer zeros.
#pragma once

#include <cstdint>

#include "pal/gfx2d/render_target.h"
#include "pal/window/window.h"
#include "tool/handle.h"

namespace pal {

class window_target : public gfx2d::render_target {
 public:
  // Null for a dead handle; a negative side counts as 0.
  static tool::handle<window_target> create(window_handle window, int width, int height, bool software);

  window_handle window() const { return handle; }
  bool is_software() const { return software; }
  bool supports_hardware() const { return !software; }
  int target_width() const { return size_w; }
  int target_height() const { return size_h; }
  // Sets the pixel size (a negative side counts as 0); each call counts.
  void resize(int width, int height);
  int resize_count() const { return resizes; }

  // Binds to the back buffer to draw the area (client coordinates), which starts as presented
  // unless it is the whole client area; false for a dead handle, an empty client area or an
  // empty target.
  bool begin(const window_rect& area);
  // Ends drawing and presents the area (client coordinates): draw_ok; a failure injected for the
  // window (nothing presented); draw_failed when drawing failed or begin did not bind.
  int32_t end(const window_rect& area);

 private:
  window_target() = default;
  window_handle handle = 0;
  bool software = false;
  int size_w = 0, size_h = 0, resizes = 0;
};

// Tests: the next end of drawing on a surface of the window answers `result` (a failure code;
// draw_ok withdraws one pending). False for a dead handle.
bool fail_next_end_draw(window_handle window, int32_t result);
// The failure injected for the window's next end of drawing, taken; draw_ok when none.
int32_t take_end_draw_fault(window_handle window);
// Tests: the next read of the window's layered pixels answers zeros, as from a driver that drew
// nothing. False for a dead handle.
bool blank_next_layered_read(window_handle window);
// Whether such a read was asked for, taken.
bool take_blank_layered_read(window_handle window);

}  // namespace pal
