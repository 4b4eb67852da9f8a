// d2d::window: the default backend's engine window. It paints the document through its window
// surface (window_graphics.h, made at the first paint): the dirty area clipped, the backdrop of
// the blur-behind mode cleared, the view's drawing, then the end of drawing, in at most three
// attempts; a lost device repaints the whole client area on a new surface, another failure on the
// hardware moves the window to a software target for good. A layered window paints into a DIB
// and updates the layered window from it, testing its first paint for pixels. d2d::dx_window
// draws into an image surface the host supplies and presents itself.
//
// Here there is no parent capture: a child whose root background is not opaque keeps its
// backdrop's alpha, and the window layer composes the parent under it.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "gool/d2d/graphics.h"
#include "mswin/window.h"
#include "pal/gfx2d/brush.h"
#include "tool/handle.h"

namespace d2d {

// The backdrop colour of a blur-behind mode: 1 "ultra-dark", 2 "dark", 3 "light",
// 4 "ultra-light"; any other mode clears to transparent white.
pal::gfx2d::color_f backdrop_color(int32_t mode);

class window : public mswin::window {
 public:
  explicit window(const html::window_params& params);
  ~window() override;

  tool::chars type_name() const override { return tool::chars("d2d::window"); }

  // The surface, made when missing; the target code becomes the surface's.
  virtual graphics* window_surface();
  // The surface being painted while a paint runs, else the window's surface (none made here).
  gool::graphics* drawing_surface() override;
  // The platform update, then the display flush.
  void update_now() override;
  // The paint of an area: a layered window paints as a whole, any other the area.
  bool paint_area(const gool::geom::rect_t<int>& area) override;
  // Paints an area (client coordinates, inclusive; empty: the whole client area) in at most
  // three attempts. False while painting, hidden or minimised, or without a surface or target.
  virtual bool paint_rect(gool::geom::rect_t<int> area);
  // Paints a layered window and updates it from the drawn pixels, testing the first paint.
  virtual bool paint_layered();
  // Paints at once into the window's own surface, from the element (the document when null);
  // `keep` keeps what the surface holds (no clear, no pending work run first).
  virtual bool paint_now(html::element* e, bool keep);
  // Paints the document into a given surface: the area (view coordinates), or the whole view
  // when the area is empty.
  virtual bool paint_into(graphics* g, gool::geom::rect_t<int> area);
  // Renders one element of this window into a given surface, its border box at the origin.
  virtual bool render_element(html::element* e, graphics* g);
  // WM_PRINTCLIENT: the area painted into the device context (a cairo context).
  bool print_client(uintptr_t dc, const gool::geom::rect_t<int>& area) override;
  // Clears the surface with the backdrop colour of the blur-behind mode.
  virtual void clear_backdrop(graphics* g);

  void set_layered(bool on) override;
  void set_transparent(bool on) override;
  // Resizes the surface (made when missing) to the new client size, then the view's resize, then
  // an update at once.
  void on_size(gool::geom::point_t<int> size) override;
  void reset_surface() override { surface = nullptr; }
  int32_t target_code() override { return code; }
  // A d2d::popup.
  tool::handle<mswin::popup> make_popup() override;
  // "direct2d" at code 3, "direct2d-warp" at 2, "{unknown}" otherwise.
  tool::chars backend_name() override;

  tool::handle<graphics> surface;
  int32_t code = 0;                   // the application's backend code until a surface is made
  uint8_t first_layered_paint = 255;  // 1 once the first layered paint has finished
  bool repaint_when_shown = false;    // a layered paint was skipped while the window was not shown

 protected:
  // Tells the document's elements that the drawing surface changed.
  void refresh_element_tree();
  // Clears the target in the colour; an opaque surface ignores the colour's alpha.
  void clear_surface(graphics* g, pal::gfx2d::color_f c, bool keep_alpha);
  // Steps the code down after a failure of a layered or immediate paint: false when it ended.
  bool lower_code();
  // After a failed layered or immediate paint: the elements are told, the surface dropped, and a
  // lost target repaints the whole client, another failure steps the code down. False when no
  // further attempt should be made.
  bool recover_from_failed_paint(int32_t result);
  // The surface the view draws on during a paint.
  graphics* painting_surface = nullptr;
};

class dx_window : public window {
 public:
  // Keeps a reference to the host's image surface.
  dx_window(const html::window_params& params, cairo_surface_t* host_surface);
  ~dx_window() override;

  tool::chars type_name() const override { return tool::chars("d2d::dx_window"); }
  // A surface over the host's image surface.
  graphics* window_surface() override;
  // The view's resize, then the surface is dropped (the host's surface changes with the size).
  void on_size(gool::geom::point_t<int> size) override;
  // Validates only: the host presents its surface.
  void on_paint() override;

  cairo_surface_t* host() const { return host_surface; }

 private:
  cairo_surface_t* host_surface = nullptr;
};

}  // namespace d2d
