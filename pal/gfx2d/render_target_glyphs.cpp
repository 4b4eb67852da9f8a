// Render-target glyph drawing: plain runs through cairo_show_glyphs with the brush as source (for
// a colour face into an alpha group, as large as the run's ink, that masks the brush), and colour
// bitmap glyphs as scaled images.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pal/gfx2d/glyph_run.h"
#include "pal/gfx2d/render_target.h"

namespace pal::gfx2d {

namespace {

void set_font_options(cairo_t* cr, measuring_mode mode, text_antialias_mode aa) {
  cairo_font_options_t* o = cairo_font_options_create();
  const bool hinted = mode != measuring_mode::natural;
  cairo_font_options_set_hint_metrics(o, hinted ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, hinted ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(o, aa == text_antialias_mode::aliased ? CAIRO_ANTIALIAS_NONE
                                                                         : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

// The run's glyphs for cairo at their places from the origin, leaving out glyphs FreeType cannot
// load; empty when a place is not finite.
std::vector<cairo_glyph_t> cairo_glyphs(const glyph_run& run, point_2f origin) {
  const std::vector<point_2f> at = glyph_positions(run);
  std::vector<cairo_glyph_t> out;
  out.reserve(run.count);
  for (uint32_t i = 0; i < run.count; ++i) {
    const point_2f p{origin.x + at[i].x, origin.y + at[i].y};
    if (!finite(p)) return {};
    if (run.face->loadable(run.indices[i])) out.push_back({run.indices[i], p.x, p.y});
  }
  return out;
}

}  // namespace

void render_target::draw_glyph_run(point_2f origin, const glyph_run& run, const brush* b,
                                   measuring_mode mode) {
  if (!b || !run.usable() || !run.face->cairo_face() || !finite(origin) || !prepare()) return;
  std::vector<cairo_glyph_t> glyphs = cairo_glyphs(run, origin);
  if (glyphs.empty()) return;
  cairo_set_font_face(cr, run.face->cairo_face());
  cairo_set_font_size(cr, run.em_size);
  set_font_options(cr, mode, state.text_antialias);
  if (!run.face->has_color()) {
    // Outline glyphs cover by their shape alone: shown straight with the brush as source.
    if (b->set_source(cr)) cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    return;
  }
  // A colour face: the glyphs' coverage only, since cairo would paint colour bitmaps in their own
  // colours. The group is bounded to a box around the glyphs' places (ink reaches at most two em
  // from a glyph's origin; bitmap faces give cairo no extents), so its cost does not grow with
  // the clip.
  double left = glyphs[0].x, right = left, top = glyphs[0].y, bottom = top;
  for (const cairo_glyph_t& g : glyphs) {
    left = std::min(left, g.x);
    right = std::max(right, g.x);
    top = std::min(top, g.y);
    bottom = std::max(bottom, g.y);
  }
  const double em = std::fabs(double(run.em_size));
  cairo_save(cr);
  cairo_rectangle(cr, left - 2 * em, top - 2 * em, right - left + 4 * em, bottom - top + 4 * em);
  cairo_clip(cr);
  cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  cairo_pattern_t* coverage = cairo_pop_group(cr);
  if (b->set_source(cr)) cairo_mask(cr, coverage);
  cairo_pattern_destroy(coverage);
  cairo_restore(cr);
}

void render_target::draw_color_bitmap_glyph_run(point_2f origin, const glyph_run& run) {
  if (!run.usable() || !finite(origin) || !prepare()) return;
  const std::vector<point_2f> at = glyph_positions(run);
  glyph_face::color_bitmap bmp;
  for (uint32_t i = 0; i < run.count; ++i) {
    if (!run.face->load_color_bitmap(run.indices[i], run.em_size, bmp) || bmp.width <= 0 ||
        bmp.height <= 0)
      continue;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, bmp.width);
    if (stride != bmp.width * 4) continue;
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(bmp.pixels.data()), CAIRO_FORMAT_ARGB32, bmp.width,
        bmp.height, stride);
    const float x = origin.x + at[i].x + bmp.left * bmp.scale;
    const float y = origin.y + at[i].y - bmp.top * bmp.scale;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && std::isfinite(x) && std::isfinite(y)) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, bmp.scale, bmp.scale);
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_rectangle(cr, 0, 0, bmp.width, bmp.height);
      cairo_fill(cr);
      cairo_restore(cr);
    }
    cairo_surface_destroy(s);
  }
}

}  // namespace pal::gfx2d
