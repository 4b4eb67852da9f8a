// gdi::window's glyph runs: each text shadow, then the run, drawn as a driver string at glyph
// origins computed from the run's advances and offsets.
#include <algorithm>

#include "gool/bitmap.h"
#include "gool/element_style.h"
#include "gool/gdi/application.h"
#include "gool/gdi/font.h"
#include "gool/gdi/window.h"
#include "html/layout/text_flow.h"
#include "pal/gdiplus/brush.h"

namespace gdi {

gp::point_f* glyph_places::reserve(size_t n) {
  count_ = n;
  if (n <= inline_capacity) {
    heap.clear();
    return held.data();
  }
  heap.resize(n);
  return heap.data();
}

void glyph_places::place(const float* advances, const gp::point_f* offsets, size_t offset_count, size_t count,
                         gp::point_f origin, bool rtl) {
  gp::point_f* out = reserve(count);
  float sum = 0;
  for (size_t i = 0; i < count; ++i) {
    gp::point_f offset = offsets && i < offset_count ? offsets[i] : gp::point_f{};
    float advance = advances ? advances[i] : 0;
    if (rtl) sum -= advance;
    out[i] = {origin.x + offset.x + sum, origin.y + offset.y};
    if (!rtl) sum += advance;
  }
}

void glyph_places::shift_into(glyph_places& out, float dx, float dy) const {
  gp::point_f* to = out.reserve(count_);
  const gp::point_f* from = data();
  for (size_t i = 0; i < count_; ++i) to[i] = {from[i].x + dx, from[i].y + dy};
}

bool window::draw_glyph_run(gool::graphics* g, html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                            gool::geom::point_t<float> origin, uint32_t color, const gool::element_style* style) {
  return draw_driver_glyphs(g, flow, run, origin, color, style);
}

bool draw_driver_glyphs(gool::graphics* g, html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                        gool::geom::point_t<float> origin, uint32_t color, const gool::element_style* style) {
  auto* surface = dynamic_cast<gdi::graphics*>(g);
  auto* f = dynamic_cast<gdi::font*>(run.font.ptr());
  if (!surface || !surface->gp_graphics() || !flow || !f) return false;
  if (!f->realized()) {
    auto* app = dynamic_cast<gdi::application*>(surface->application());
    if (!app || !app->realize_font(f)) return false;
  }
  if (!f->gp_font || run.first_glyph < 0 || run.glyph_count < 0) return false;
  const size_t start = size_t(run.first_glyph), count = size_t(run.glyph_count);
  if (start + count > flow->glyph_indices.size() || start + count > flow->advances.size()) return false;
  if (count == 0) return true;
  std::vector<gp::point_f> offsets;
  const size_t known = flow->glyph_offsets.size() > start ? std::min(count, flow->glyph_offsets.size() - start) : 0;
  offsets.reserve(known);
  for (size_t i = 0; i < known; ++i) {
    const auto& o = flow->glyph_offsets[start + i];
    offsets.push_back({o.advance_offset, -o.ascender_offset});
  }
  glyph_places places;
  places.place(flow->advances.head() + start, offsets.data(), offsets.size(), count, {origin.x, origin.y},
               run.is_rtl());
  gp::graphics* target = surface->gp_graphics();
  const uint16_t* glyphs = flow->glyph_indices.head() + start;
  gp::status failed = gp::status::ok;
  auto draw = [&](const glyph_places& at, gool::argb c) {
    gp::solid_brush brush(c);
    gp::status s = target->draw_driver_string(glyphs, int(count), f->gp_font.ptr(), &brush, at.data());
    if (s != gp::status::ok) failed = s;
  };
  if (style) {
    glyph_places shifted;
    for (const gool::text_shadow& s : style->text_shadows()) {
      places.shift_into(shifted, s.x, s.y);
      draw(shifted, s.has_color ? s.color : style->color());
    }
  }
  draw(places, color);
  if (failed != gp::status::ok) target->last = failed;
  return true;
}

}  // namespace gdi
