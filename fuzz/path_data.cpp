// Fuzz target: "path:" data read into the backend path for a small box, then measured, hit-tested,
// combined with itself and drawn (filled and stroked) into a small bitmap.
#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "gool/d2d/path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  tool::handle<d2d::path> p = new d2d::path;
  p->from_svg_data(tool::chars(reinterpret_cast<const char*>(data), size), 64, 48);
  p->bounds();
  p->contains({10, 10});
  if (tool::handle<gool::path> both = p->combine(gool::path::combine_xor, p)) both->bounds();

  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
  cairo_t* cr = cairo_create(s);
  if (pal::gfx2d::path_geometry* g = p->finished_geometry()) {
    if (g->trace(cr, true)) {
      cairo_set_source_rgba(cr, 0.2, 0.4, 0.8, 1);
      cairo_fill(cr);
    }
    if (g->trace(cr, false)) {
      cairo_set_source_rgba(cr, 0, 0, 0, 1);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
  }
  // Nothing drawn may put the context into an error state.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) __builtin_trap();
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return 0;
}
