// d2d::font: the default backend's font, a gool::font realised over one FreeType face. Metrics
// are stored when the face is attached; until then the font answers no glyphs and zero metrics.
#pragma once

#include "gool/font.h"
#include "pal/text/face.h"
#include "tool/handle.h"

namespace d2d {

class font : public gool::font {
 public:
  using gool::font::font;
  font(const font& key);

  bool has_glyph(uint32_t code_point) const override;
  uint16_t glyph_index(uint32_t code_point) const override;
  bool glyph_metrics(uint16_t glyph, float at_size, float& advance_width,
                     float& advance_height) const override;
  void metrics(int& asc, int& desc, int& x_h, float at_size = 0) const override;

  // Keeps the face and stores the pixel metrics at the font's size.
  void set_font(tool::handle<pal::text::face> f);
  pal::text::face* face() const { return ft.ptr(); }
  bool realized() const { return bool(ft); }
  // Drops the face; metrics stay as stored.
  void release_face() { ft = nullptr; }

 private:
  tool::handle<pal::text::face> ft;
};

}  // namespace d2d
