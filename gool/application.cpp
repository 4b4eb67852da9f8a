// The application base: its identity token, the null answers that need complete types, and the
// default font.
#include "gool/application.h"

#include "gool/engine_archive.h"
#include "gool/graphics.h"
#include "gool/live_bitmaps.h"
#include "gool/path.h"
#include "gool/text_layout.h"

namespace gool {

const void* application::class_id() const {
  static const char token = 0;
  return &token;
}

tool::handle<path> application::create_path() { return nullptr; }

tool::handle<graphics> application::create_bitmap_graphics(graphics*, bitmap*, argb) {
  return nullptr;
}

tool::handle<graphics> application::create_bitmap_bits_graphics(bitmap*, argb, bool) {
  return nullptr;
}

tool::handle<text_layout> application::create_text_layout(tool::wchars) { return nullptr; }

void application::drop_bitmap_caches() { gool::drop_bitmap_caches(); }

tool::bytes application::builtin_resource(tool::wchars name) {
  return html::engine_archive_item(name);
}

tool::handle<font> application::default_font() {
  if (kept_default_font) return kept_default_font;
  tool::wstring family;
  int size = 0, weight = 0;
  bool italic = false;
  if (!system_font(family, size, weight, italic)) return nullptr;
  kept_default_font = create_font(family, float(size), weight, italic, true);
  return kept_default_font;
}

}  // namespace gool
