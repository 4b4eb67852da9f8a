// The GDI+ application's font operations under the application lock.
#include "gool/gdi/application.h"
#include "gool/gdi/font_families.h"
#include "pal/gdiplus/font.h"

namespace gdi {

namespace {
using guard = tool::critical_section::lock;
}

tool::handle<gool::font> application::create_font(tool::wchars family, float size, int weight,
                                                  bool italic, bool design_metrics) {
  guard g(lock());
  font key(family, weight, italic, size, design_metrics);
  tool::handle<font> f = font_pool().item(font_pool().intern(key));
  if (f) realize_font(f);
  return f;
}

bool application::realize_font(gool::font* f) {
  guard g(lock());
  auto* gf = static_cast<font*>(f);
  if (!gf) return false;
  if (gf->realized()) return true;
  return gf->realize(gdi::resolve_family_list(this, gf->family_name));
}

void application::release_font_objects() {
  tool::handle_pool<font>& pool = font_pool();
  for (size_t i = 0; i < pool.size(); ++i)
    if (const tool::handle<font>& f = pool.item(int(i))) f->strip();
  pool.clear();
}

tool::wstring application::resolve_family_name(tool::wchars family_list) {
  guard g(lock());
  return gdi::resolve_family_list(this, family_list);
}

bool application::add_memory_font(tool::wchars family, int, bool, tool::bytes data) {
  guard g(lock());
  if (has_memory_family(family)) return true;
  const std::string name = tool::string(family).c_str();
  if (pal::gdiplus::add_memory_font(name, data.start, data.length) == 0) return false;
  add_memory_family(family);
  return true;
}

bool application::find_fallback_font(tool::handle<gool::font>& out, tool::wchars family_list,
                                     gool::font* base, tool::wchars language, int script_class,
                                     uint32_t code_point) {
  guard g(lock());
  return gdi::find_fallback_font(this, out, family_list, base, language, script_class,
                                 code_point);
}

}  // namespace gdi
