// GDI+ backend fonts: realisation, metrics, coverage and glyph indices.
#include "gool/gdi/font.h"

#include <algorithm>
#include <cmath>

namespace gdi {

font::font(const font& key)
    : gool::font(key.family_name, key.weight, key.italic != 0, key.size, key.design_metrics != 0) {}

int font::gdi_height(float size) {
  const double s = std::isfinite(size) ? std::clamp(double(size) + 0.5, -16384.0, 16384.0) : 0;
  return -int(s);
}

bool font::realize(const tool::wstring& resolved_family) {
  if (hfont && gp_font) return true;
  const std::string face_name = tool::string(resolved_family).c_str();
  hfont = pal::gdiplus::gdi_font::create(gdi_height(size), weight, italic != 0, face_name);
  gp_font = pal::gdiplus::font::from_gdi_font(hfont);
  ascent = descent = x_height = 0;
  em_scale = 1;
  if (gp_font) {
    const pal::gdiplus::family_metrics& m = gp_font->family();
    if (m.em_height > 0) {
      em_scale = gp_font->em_size() / float(m.em_height);
      const int line = int(std::ceil(float(m.line_spacing) * em_scale));
      const int cell_ascent = int(std::floor(float(m.cell_ascent) * em_scale));
      ascent = cell_ascent;
      descent = line - cell_ascent;
      x_height = line / 2;
    }
  }
  auto covered = std::make_shared<std::vector<pal::gdiplus::char_range>>();
  if (hfont) *covered = hfont->unicode_ranges();
  // Without a coverage answer: U+0020 through U+007D.
  if (covered->empty()) covered->push_back({0x0020, 0x005E});
  std::sort(covered->begin(), covered->end(),
            [](const pal::gdiplus::char_range& a, const pal::gdiplus::char_range& b) {
              return uint32_t(a.first) + a.count < b.first;
            });
  ranges = covered;
  return bool(gp_font);
}

bool font::has_glyph(uint32_t c) const {
  if (!ranges) return false;
  const uint32_t low = c & 0xFFFF;
  const auto& r = *ranges;
  // The first range whose end is not below the low 16 bits.
  size_t lo = 0, hi = r.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (uint32_t(r[mid].first) + r[mid].count < low)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < r.size() && r[lo].first <= c && c < uint32_t(r[lo].first) + r[lo].count;
}

uint16_t font::glyph_index(uint32_t c) const {
  tool::handle<pal::gdiplus::gdi_font> f = hfont;
  return f ? f->glyph_index(uint16_t(c & 0xFFFF)) : 0;
}

}  // namespace gdi
