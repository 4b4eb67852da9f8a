// Render-target primitives over path geometries: fills, strokes and geometric clips, each traced
// into the cairo context as its current path.
#include "pal/gfx2d/geometry.h"
#include "pal/gfx2d/render_target.h"

namespace pal::gfx2d {

void render_target::fill_geometry(const path_geometry& g, const brush* b) {
  if (!prepare()) return;
  if (!g.trace(cr, true)) {
    cairo_new_path(cr);
    return;
  }
  paint_path(b, true, 0, nullptr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void render_target::draw_geometry(const path_geometry& g, const brush* b, float width,
                                  const stroke_style* s) {
  if (!prepare()) return;
  if (!g.trace(cr, false)) {
    cairo_new_path(cr);
    return;
  }
  paint_path(b, false, width, s);
}

bool render_target::clip_to_geometry(const path_geometry& g, const matrix_3x2f& m,
                                     antialias_mode mode) {
  if (!prepare(m)) return false;
  cairo_set_antialias(cr, mode == antialias_mode::aliased ? CAIRO_ANTIALIAS_NONE
                                                          : CAIRO_ANTIALIAS_DEFAULT);
  if (!g.trace(cr, true)) {
    cairo_new_path(cr);
    return false;
  }
  cairo_clip(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  return true;
}

}  // namespace pal::gfx2d
