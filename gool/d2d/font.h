// d2d::font: the default backend's font, a gool::font realised over one FreeType face. Metrics
// are stored when the face is attached; until then the font answers no glyphs and zero metrics.
#pragma once

#include "gool/font.h"
#include <mutex>

#include "pal/text/face.h"
#include "pal/text/shaper.h"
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
  void release_face() {
    std::lock_guard<std::mutex> g(shaper_lock);
    ft = nullptr;
    kept_shaper = nullptr;
  }
  // The face's shaper, made on first use and kept; null when unrealised.
  tool::handle<pal::text::shaper> shaper() const;

 private:
  tool::handle<pal::text::face> ft;
  mutable std::mutex shaper_lock;
  mutable tool::handle<pal::text::shaper> kept_shaper;
};

}  // namespace d2d
