// gdi::font: the GDI+ backend's font, a gool::font realised into a GDI-style font and a GDI+ font.
// Realising stores the metrics (ascent floor(cell ascent × scale), descent the rest of the
// rounded-up line spacing, x-height half the spacing) and the covered BMP ranges; coverage comes
// from the ranges alone, so nothing above U+FFFF is covered. A stripped font is realised again on
// demand.
#pragma once

#include <memory>
#include <vector>

#include "gool/font.h"
#include "pal/gdiplus/font.h"
#include "tool/handle.h"

namespace gdi {

class font : public gool::font {
 public:
  using gool::font::font;
  // A pooled copy of a prototype: identity only, not realised.
  font(const font& key);

  bool has_glyph(uint32_t code_point) const override;
  uint16_t glyph_index(uint32_t code_point) const override;

  // Realises the font with the resolved face name; true when it has a GDI+ font afterwards.
  bool realize(const tool::wstring& resolved_family);
  bool realized() const { return hfont && gp_font; }
  // Drops the GDI+ font and the GDI font (the metrics and ranges stay).
  void strip() {
    gp_font = nullptr;
    hfont = nullptr;
  }
  // The GDI height of a size: −(int)(size + 0.5), the size kept inside what a face can take.
  static int gdi_height(float size);

  tool::handle<pal::gdiplus::gdi_font> hfont;
  tool::handle<pal::gdiplus::font> gp_font;
  float em_scale = 1;
  std::shared_ptr<const std::vector<pal::gdiplus::char_range>> ranges;
};

}  // namespace gdi
