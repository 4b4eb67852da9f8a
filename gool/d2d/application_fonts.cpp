// The default backend application's font operations, served by its font tables.
#include "gool/d2d/application.h"
#include "gool/d2d/font_tables.h"
#include "gool/memory_font.h"

namespace d2d {

namespace {
using guard = tool::critical_section::lock;
}

font_tables* application::font_side() {
  guard g(lock());
  if (!fonts_side && fonts && system_fonts)
    fonts_side = std::make_shared<font_tables>(fonts, new pal::text::font_set(system_fonts));
  return fonts_side.get();
}

tool::handle<gool::font> application::create_font(tool::wchars family, float size, int weight,
                                                  bool italic, bool design_metrics) {
  guard g(lock());
  font_tables* t = font_side();
  return t ? t->create_font(family, size, weight, italic, design_metrics) : nullptr;
}

bool application::realize_font(gool::font* f) {
  guard g(lock());
  font_tables* t = font_side();
  return t && f && t->realize_font(static_cast<font*>(f));
}

void application::release_font_objects() {
  guard g(lock());
  if (fonts_side) fonts_side->release_font_objects();
}

tool::wstring application::resolve_family_name(tool::wchars family_list) {
  tool::wstring name;
  tool::handle<tool::resource> collection;
  resolve_family_list(name, family_list, 400, false, collection);
  return name;
}

bool application::resolve_family_list(tool::wstring& name, tool::wchars family_list, int weight,
                                      bool italic, tool::handle<tool::resource>& collection) {
  guard g(lock());
  font_tables* t = font_side();
  if (!t) {
    name = tool::wstring(family_list);
    return false;
  }
  t->resolve_family_list(name, family_list, weight, italic, collection);
  return true;
}

bool application::add_memory_font(tool::wchars family, int weight, bool italic, tool::bytes data) {
  guard g(lock());
  font_tables* t = font_side();
  return t && t->add_memory_font(family, weight, italic, data);
}

bool application::register_memory_font_data(gool::memory_font_face& face) {
  guard g(lock());
  font_tables* t = font_side();
  return t && t->register_memory_font_data(face);
}

bool application::find_fallback_font(tool::handle<gool::font>& out, tool::wchars family_list,
                                     gool::font* base, tool::wchars language, int script_class,
                                     uint32_t code_point) {
  guard g(lock());
  font_tables* t = font_side();
  return t && t->find_fallback_font(out, family_list, base, language, script_class, code_point);
}

bool application::enum_font_families(const std::function<bool(tool::wchars)>& names,
                                     const std::function<void(uint32_t, uint32_t)>& ranges) {
  guard g(lock());
  if (font_tables* t = font_side()) t->enum_families(names, ranges);
  return true;
}

}  // namespace d2d
