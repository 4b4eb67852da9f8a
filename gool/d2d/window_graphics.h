// The surfaces a window of the default backend paints through, and which one a window gets.
// d2d::window_graphics draws into the window's back buffer (pal::window_target) and shows what it
// drew at the end of drawing; d2d::layered_window_graphics_hdc draws into a DIB section that the
// window code hands to the layered update; d2d::dx_window_graphics draws into an image surface
// the host supplies and presents; d2d::offscreen_graphics draws into a bitmap compatible with
// another surface. Each answers its target code through backend_kind: 3 when its target runs on
// the hardware, 2 in software (0 for the host's surface). There are no swap chains here: a
// top-level window at code 3 gets a window_graphics like any other.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "gool/d2d/graphics.h"
#include "gool/dib32.h"
#include "pal/window/window.h"
#include "pal/window/window_target.h"
#include "tool/handle.h"

namespace d2d {

class window_graphics : public graphics {
 public:
  // A surface over the window's back buffer, the target sized to the client area: software for
  // code 2, else the default kind. The clip box is the window's outer size. Null for a dead handle.
  static tool::handle<window_graphics> create(pal::window_handle window, bool transparent, int32_t code);

  int backend_kind() const override { return code; }
  // A changed size with both sides above 0 resizes the target; the clip box becomes
  // {0, 0, w - 1, h - 1} in every case.
  void resize(point size) override;
  // Binds the target to the back buffer to draw the clip box's area, which starts as shown unless
  // it is the whole client area: set the clip box first.
  bool begin_draw() override;
  // Ends drawing and shows the clip box's area (device pixels) of the back buffer.
  int32_t end_draw() override;
  // The clip box in device pixels, exclusive edges.
  pal::window_rect device_clip() const;

  pal::window_handle window() const { return handle; }
  pal::window_target* window_target() const { return target_of_window; }
  point last_size() const { return last; }

 protected:
  explicit window_graphics(bool transparent_surface) : graphics(transparent_surface) {}
  pal::window_handle handle = 0;
  int32_t code = 2;
  point last;

 private:
  tool::handle<pal::window_target> target_of_window;
};

// A layered window's surface: a DIB section of the client size with a device-context target
// bound to it. Render type: before the target exists 1 for a software target, else 0; afterwards
// 2 when the target supports the hardware kind, else 1.
class layered_window_graphics_hdc : public window_graphics {
 public:
  // Transparent, render type 1 unless the code is 3, then sized to the window's client area.
  static tool::handle<layered_window_graphics_hdc> create(pal::window_handle window, int32_t code);

  int backend_kind() const override { return render_type == 2 ? 3 : 2; }
  // Nothing when the target exists and the DIB has the size; else a new DIB of the size (the
  // target made on first need) bound to the target, and the clip box {0, 0, w - 1, h - 1}.
  void resize(point size) override;
  bool begin_draw() override;
  // Ends drawing; nothing is shown (the window's layered update shows the DIB).
  int32_t end_draw() override;

  gool::dib32* dib() const { return section; }
  int32_t rendering() const { return render_type; }
  // The device context of the drawn pixels, flushed (a read through it sees what was drawn);
  // null without pixels.
  cairo_t* interop_dc();

 private:
  layered_window_graphics_hdc() : window_graphics(true) {}
  tool::handle<gool::dib32> section;
  tool::handle<pal::gfx2d::dc_render_target> dc_target;
  int32_t render_type = 0;
};

// The surface of a window drawing into the host's image surface (the host presents it).
class dx_window_graphics : public dx_surface_graphics {
 public:
  // Transparent; null when the host's surface is not an image surface.
  static tool::handle<dx_window_graphics> create(cairo_surface_t* host_surface);

 private:
  dx_window_graphics() = default;
};

// A transparent surface over an off-screen target compatible with another surface's, sized in
// pixels (a side below 1 counts as 0); its target is null when none can be made.
class offscreen_graphics : public graphics {
 public:
  offscreen_graphics(graphics* compatible_with, point size);
  // What the target drew, for device-context use; null without a target.
  cairo_surface_t* interop_surface() const;

 private:
  tool::handle<pal::gfx2d::bitmap_render_target> offscreen;
};

// The surface a window paints through (the choice of the window's graphics operation): a layered
// surface for a layered window, else a window surface at `code`, else one at code 2. `code`
// becomes the made surface's target code (2 when even the last attempt made nothing).
tool::handle<graphics> make_window_surface(pal::window_handle window, bool layered, bool transparent,
                                           int32_t& code);

}  // namespace d2d
