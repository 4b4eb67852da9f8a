// The default backend's font over a FreeType face.
#include "gool/d2d/font.h"

#include <cmath>

#include "gool/resolution.h"

namespace d2d {

font::font(const font& key)
    : gool::font(key.family_name, key.weight, key.italic != 0, key.size, key.design_metrics != 0),
      ft(key.ft) {}

bool font::has_glyph(uint32_t code_point) const {
  if (!ft) return false;
  return code_point <= 32 || ft->has_char(code_point);
}

uint16_t font::glyph_index(uint32_t code_point) const { return ft ? ft->glyph_index(code_point) : 0; }

bool font::glyph_metrics(uint16_t glyph, float at_size, float& advance_width,
                         float& advance_height) const {
  if (!ft) return false;
  float adv = 0;
  if (design_metrics) {
    if (!ft->design_advance(glyph, at_size, adv)) return false;
  } else {
    // Whole-pixel advances at the font's own size on the default resolution, scaled to at_size.
    float ppi = float(gool::resolution_provider::instance().pixels_per_inch().y);
    if (!(ppi > 0)) ppi = 96;
    if (!(size > 0) || !ft->gdi_advance(glyph, size, ppi, adv)) return false;
    adv = adv * at_size / size;
  }
  advance_width = adv;
  advance_height = 0;
  return true;
}

void font::metrics(int& asc, int& desc, int& x_h, float at_size) const {
  if (ascent != 0) {
    asc = ascent;
    desc = descent;
    x_h = x_height;
    return;
  }
  asc = desc = x_h = 0;
  if (!ft || ft->metrics().units_per_em <= 0) return;
  const pal::text::face_metrics& m = ft->metrics();
  double scale = double(at_size != 0 ? at_size : size) / m.units_per_em;
  asc = int(m.ascent * scale + 0.5);
  desc = int(m.descent * scale + 0.5);
  x_h = int(m.x_height * scale + 0.5);
}

tool::handle<pal::text::shaper> font::shaper() const {
  std::lock_guard<std::mutex> g(shaper_lock);
  if (!kept_shaper && ft) kept_shaper = pal::text::shaper::create(*ft);
  return kept_shaper;
}

void font::set_font(tool::handle<pal::text::face> f) {
  {
    std::lock_guard<std::mutex> g(shaper_lock);
    kept_shaper = nullptr;
  }
  ft = f;
  if (!ft || ft->metrics().units_per_em <= 0) return;
  const pal::text::face_metrics& m = ft->metrics();
  double scale = double(size) / m.units_per_em;
  x_height = int(m.x_height * scale + 0.5);
  ascent = int(m.ascent * scale);
  descent = int((m.ascent + m.descent) * scale + 0.5) - ascent;
}

}  // namespace d2d
