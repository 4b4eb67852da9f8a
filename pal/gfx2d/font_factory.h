// The fonts side of the drawing layer: pal::gfx2d::font_factory owns a FreeType library (colour
// glyphs when FreeType has them) and pal::gfx2d::font_collection the fontconfig configuration of
// the system's fonts. Either is made or answers null; the font operations build on them.
#pragma once

#include "tool/handle.h"
#include "tool/resource.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct _FcConfig FcConfig;

namespace pal::gfx2d {

class font_factory : public tool::resource_x<font_factory> {
 public:
  // Null when FreeType cannot be initialised.
  static tool::handle<font_factory> create();
  ~font_factory() override;
  FT_Library library() const { return lib; }
  // FreeType draws colour glyph layers and bitmaps (2.10 and later).
  bool has_color_glyphs() const { return color; }

 private:
  FT_Library lib = nullptr;
  bool color = false;
};

class font_collection : public tool::resource_x<font_collection> {
 public:
  // The system's fonts; null when fontconfig has no configuration.
  static tool::handle<font_collection> system();
  ~font_collection() override;
  FcConfig* config() const { return cfg; }

 private:
  FcConfig* cfg = nullptr;
};

}  // namespace pal::gfx2d
