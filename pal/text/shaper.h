// pal::text::shaper: HarfBuzz shaping of one run with a face of its own over the font's bytes
// (never the FT_Face the drawing uses, whose size would change under it). Glyphs come back in
// logical order (right-to-left output reversed, first glyph = first character), with a cluster
// map per UTF-16 unit relative to the run's first glyph, advances in pixels and offsets along the
// run's direction (advance offset) and upwards (ascender offset).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pal/text/face.h"
#include "tool/handle.h"
#include "tool/resource.h"

typedef struct hb_font_t hb_font_t;

namespace pal::text {

struct shape_feature {
  char tag[4];
  uint32_t value;
};

struct shaped_run {
  std::vector<uint16_t> glyphs;
  std::vector<uint32_t> cluster_map;  // per UTF-16 unit of the run: its cluster's first glyph
  std::vector<float> advances;
  std::vector<float> advance_offsets;
  std::vector<float> ascender_offsets;
};

class shaper : public tool::resource_x<shaper> {
 public:
  // Null when HarfBuzz cannot read the face's bytes.
  static tool::handle<shaper> create(const face& f);
  ~shaper() override;
  // Shapes text[start, start + length) of a paragraph (the rest is context) at a pixel size.
  // script is an ICU script code; language a BCP 47 tag (may be empty).
  bool shape(const char16_t* text, size_t text_length, size_t start, size_t length, bool rtl,
             int script, const std::string& language, const std::vector<shape_feature>& features,
             float size, shaped_run& out) const;

 private:
  shaper() = default;
  hb_font_t* font = nullptr;
  int upem = 0;
};

}  // namespace pal::text
