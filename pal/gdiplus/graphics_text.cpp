// pal::gdiplus::graphics's driver strings: glyphs at given places through cairo_show_glyphs with
// the face's cairo font and the brush as source, under the world transform and the clip.
#include <cmath>
#include <vector>

#include "pal/gdiplus/graphics.h"
#include "pal/gfx2d/glyph_run.h"

namespace pal::gdiplus {

status graphics::draw_driver_string(const uint16_t* glyphs, int count, const font* f, const brush* b,
                                    const point_f* positions) {
  if (count < 0 || (count > 0 && (!glyphs || !positions)) || !f || !b) return last = status::invalid_parameter;
  if (count == 0) return last = status::ok;
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(positions[i].x) || !std::isfinite(positions[i].y)) return last = status::invalid_parameter;
  const gdi_font* source = f->source.ptr();
  if (!source || !source->face) return last = status::invalid_parameter;
  tool::handle<gfx2d::glyph_face> face = gfx2d::glyph_face::of(*source->face);
  if (!face || !face->cairo_face()) return last = status::invalid_parameter;
  std::vector<cairo_glyph_t> shown;
  shown.reserve(size_t(count));
  for (int i = 0; i < count; ++i)
    if (face->loadable(glyphs[i])) shown.push_back({glyphs[i], positions[i].x, positions[i].y});
  if (!prepare()) return last = status::invalid_parameter;
  cairo_pattern_t* p = b->pattern();
  if (!p) return last = status::invalid_parameter;
  cairo_set_font_face(cr, face->cairo_face());
  cairo_set_font_size(cr, f->em_size());
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  if (!shown.empty()) cairo_show_glyphs(cr, shown.data(), int(shown.size()));
  return last = status::ok;
}

}  // namespace pal::gdiplus
