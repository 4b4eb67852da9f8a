// FreeType library and fontconfig configuration of the drawing layer.
#include "pal/gfx2d/font_factory.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace pal::gfx2d {

tool::handle<font_factory> font_factory::create() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0 || !lib) return nullptr;
  tool::handle<font_factory> f(new font_factory());
  f->lib = lib;
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(lib, &major, &minor, &patch);
  f->color = major > 2 || (major == 2 && minor >= 10);
  return f;
}

font_factory::~font_factory() {
  if (lib) FT_Done_FreeType(lib);
}

tool::handle<font_collection> font_collection::system() {
  // A configuration of our own (fontconfig's caches make the font scan cheap).
  FcConfig* cfg = FcInitLoadConfigAndFonts();
  if (!cfg) return nullptr;
  tool::handle<font_collection> c(new font_collection());
  c->cfg = cfg;
  return c;
}

font_collection::~font_collection() {
  if (cfg) FcConfigDestroy(cfg);
}

}  // namespace pal::gfx2d
