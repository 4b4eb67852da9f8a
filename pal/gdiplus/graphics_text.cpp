// pal::gdiplus::graphics's driver strings: glyphs at given places through cairo_show_glyphs with
// the face's cairo font and the brush as source, under the world transform and the clip, hinted
// and antialiased as the text rendering hint asks.
#include <cmath>
#include <vector>

#include "pal/gdiplus/graphics.h"
#include "pal/gfx2d/glyph_run.h"

namespace pal::gdiplus {

namespace {

// The cairo font options of a text rendering hint: grid fitting is full hinting with hinted
// metrics, the others draw the outlines unhinted at their exact places; the single-bit hints are
// aliased, ClearType is subpixel. The system default leaves everything to the surface.
void set_font_options(cairo_t* cr, text_rendering_hint h) {
  cairo_font_options_t* o = cairo_font_options_create();
  if (h != text_rendering_hint::system_default) {
    const bool fitted = h == text_rendering_hint::single_bit_per_pixel_grid_fit ||
                        h == text_rendering_hint::antialias_grid_fit || h == text_rendering_hint::cleartype_grid_fit;
    const bool aliased =
        h == text_rendering_hint::single_bit_per_pixel_grid_fit || h == text_rendering_hint::single_bit_per_pixel;
    cairo_font_options_set_hint_metrics(o, fitted ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(o, fitted ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(o, aliased                                       ? CAIRO_ANTIALIAS_NONE
                                        : h == text_rendering_hint::cleartype_grid_fit ? CAIRO_ANTIALIAS_SUBPIXEL
                                                                                       : CAIRO_ANTIALIAS_GRAY);
  }
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

}  // namespace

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
  set_font_options(cr, st.text_hint);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  if (!shown.empty()) cairo_show_glyphs(cr, shown.data(), int(shown.size()));
  return last = status::ok;
}

}  // namespace pal::gdiplus
