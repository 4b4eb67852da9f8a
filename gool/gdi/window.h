// gdi::window: the GDI+ backend's engine window. A paint draws the view into a premultiplied
// bitmap of the painted area through a gdi::graphics and copies it into the window's back buffer;
// a layered window paints itself whole and updates the layered window from the bitmap
// (mswin::layered_update, which skips an empty size).
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <vector>

#include "gool/gdi/graphics.h"
#include "mswin/frame.h"
#include "mswin/window.h"
#include "mswin/window_services.h"
#include "pal/window/paint.h"
#include "tool/handle.h"

namespace html::tflow {
class text_flow;
struct glyph_run;
}  // namespace html::tflow

namespace gdi {

// The glyph origins of a driver string: 256 held inline, more on the heap.
class glyph_places {
 public:
  static constexpr size_t inline_capacity = 256;
  // One origin per advance: a running sum of advances from 0; left to right a glyph is at the sum
  // before its advance, right to left after subtracting it; each shifted by its offset (offsets
  // missing at the end count as 0) and by the origin.
  void place(const float* advances, const gp::point_f* offsets, size_t offset_count, size_t count,
             gp::point_f origin, bool rtl);
  // The same places moved by (dx, dy).
  void shift_into(glyph_places& out, float dx, float dy) const;
  const gp::point_f* data() const { return heap.empty() ? held.data() : heap.data(); }
  size_t size() const { return count_; }
  bool on_heap() const { return !heap.empty(); }

 private:
  gp::point_f* reserve(size_t n);
  std::array<gp::point_f, inline_capacity> held{};
  std::vector<gp::point_f> heap;
  size_t count_ = 0;
};

// A premultiplied bitmap's pixels as a picture.
pal::pixel_image bitmap_picture(gp::bitmap* b);
// Copies the bitmap into the context with its top-left at the area's.
void copy_to_context(cairo_t* context, gp::bitmap* b, gool::geom::rect_t<int> area);

// The run's text shadows in list order at their offsets, then the run in the colour, as driver
// strings. False when the surface or the font is not this backend's.
bool draw_driver_glyphs(gool::graphics* g, html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                        gool::geom::point_t<float> origin, uint32_t color, const gool::element_style* style);

class window : public mswin::window {
 public:
  explicit window(const html::window_params& params) : mswin::window(params) {}
  ~window() override;

  tool::chars type_name() const override { return tool::chars("gdi::window"); }
  // The surface of the paint in progress, else the window's own surface.
  gool::graphics* drawing_surface() override;
  // The paint of an area: a layered window paints as a whole, any other the area.
  bool paint_area(const gool::geom::rect_t<int>& area) override;
  // WM_PAINT's area drawn into a bitmap of its size, then into the back buffer at its place.
  bool paint_dc(pal::paint_info& paint, gool::geom::rect_t<int> area) override;
  // Paints into the given surface, clipped to the area unless it is inverted. False without one.
  virtual bool paint_graphics(gool::graphics* g, gool::geom::rect_t<int> area);
  // Paints the whole view into a window-sized picture and updates the layered window; false
  // without a document.
  virtual bool update_layered();
  // WM_PRINTCLIENT: the area drawn into the device context (a cairo context).
  bool print_client(uintptr_t dc, const gool::geom::rect_t<int>& area) override;
  void reset_graphics() override;
  void reset_surface() override { surface = nullptr; }
  bool change_frame_kind(int32_t kind) override;
  // Stores the mode (255: not set) and drops the surface.
  virtual void set_transparency_mode(uint8_t mode);
  bool is_transparent() const { return transparency_mode != 0 && transparency_mode != 255; }
  tool::chars backend_name() override { return tool::chars("gdi+"); }
  // A gdi::popup.
  tool::handle<mswin::popup> make_popup() override;
  // The run's text shadows in list order at their offsets, then the run in the colour, as driver
  // strings (window_glyphs.cpp). False when the surface or the font is not this backend's.
  bool draw_glyph_run(gool::graphics* g, html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                      gool::geom::point_t<float> origin, uint32_t color, const gool::element_style* style) override;

  tool::handle<graphics> surface;  // the window's own surface, made on first use
  uint8_t transparency_mode = 255;

 private:
  // Draws the view into the surface with the area as its clip (inverted: the client area).
  bool paint_view(graphics* g, gool::geom::rect_t<int> area);
  gool::graphics* painting_surface = nullptr;
};

}  // namespace gdi

namespace mswin {
// The GDI+ frame class is "B-GLADE-FRAME-gdi+".
template <>
inline const char16_t* frame_class_suffix<gdi::window>() {
  return u"-gdi+";
}
}  // namespace mswin
