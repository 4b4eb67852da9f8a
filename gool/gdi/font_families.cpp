// Family sets, resolution, fallback and linking of the GDI+ backend.
#include "gool/gdi/font_families.h"

#include <cstring>
#include <string>

#include "gool/application.h"
#include "gool/d2d/font_tables.h"
#include "pal/gdiplus/font.h"
#include "tool/critical_section.h"
#include "tool/hash_table.h"
#include "tool/startup.h"
#include "tool/unicode.h"

namespace gdi {

namespace {

char16_t ascii_lower(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : c; }

tool::wstring lowered(tool::wchars s) {
  tool::array<char16_t> units;
  for (size_t i = 0; i < s.length; ++i) units.push(ascii_lower(s.start[i]));
  return tool::wstring(tool::wchars(units.head(), units.size()));
}

bool same_nocase(tool::wchars a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.length != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (ascii_lower(a.start[i]) != char16_t(b[i])) return false;
  return true;
}

template <typename F>
bool each_token(tool::wchars list, F f) {
  size_t i = 0;
  while (i <= list.length) {
    size_t j = i;
    while (j < list.length && list.start[j] != ',' && list.start[j] != ';') ++j;
    tool::wchars token = tool::wchars(list.start + i, j - i).trim();
    if (token.length && f(token)) return true;
    i = j + 1;
  }
  return false;
}

bool is_system(tool::wchars token) {
  return token.length >= 6 && same_nocase(tool::wchars(token.start, 6), "system");
}

struct family_set {
  tool::critical_section lock;
  tool::hash_table<tool::wstring, bool> names{32};
  bool filled = false;
};

family_set installed_families TOOL_STARTUP(gdiplus_fonts);
family_set memory_families TOOL_STARTUP(gdiplus_fonts);
tool::handle_pool<font> pool TOOL_STARTUP(gdiplus_fonts)(32);
tool::critical_section default_lock TOOL_STARTUP(gdiplus_fonts);
tool::wstring default_family TOOL_STARTUP(gdiplus_fonts);

bool holds(family_set& s, const tool::wstring& name) {
  tool::critical_section::lock g(s.lock);
  return s.names.exists(name);
}

void fill_installed() {
  tool::critical_section::lock g(installed_families.lock);
  if (installed_families.filled) return;
  installed_families.filled = true;
  for (const std::string& f : pal::gdiplus::installed_families())
    installed_families.names[lowered(tool::wstring(f.c_str()))] = true;
}

}  // namespace

tool::handle_pool<font>& font_pool() { return pool; }

bool family_exists(tool::wchars name) {
  fill_installed();
  const tool::wstring key = lowered(name);
  return holds(installed_families, key) || holds(memory_families, key);
}

bool add_memory_family(tool::wchars name) {
  const tool::wstring key = lowered(name);
  tool::critical_section::lock g(memory_families.lock);
  if (memory_families.names.exists(key)) return false;
  memory_families.names[key] = true;
  return true;
}

bool has_memory_family(tool::wchars name) { return holds(memory_families, lowered(name)); }

tool::wstring resolve_family_list(gool::application* app, tool::wchars list) {
  tool::wstring answer;
  const bool found = each_token(list, [&](tool::wchars token) {
    if (same_nocase(token, "serif")) {
      // The first serif substitute, taken without testing that it exists.
      tool::wchars subs(d2d::generic_family_list(token));
      size_t n = 0;
      while (n < subs.length && subs.start[n] != ',') ++n;
      answer = tool::wstring(tool::wchars(subs.start, n));
      return true;
    }
    if (const char16_t* generic = d2d::generic_family_list(token)) {
      answer = resolve_family_list(app, tool::wchars(generic));
      return true;
    }
    if (is_system(token)) {
      answer = gool::default_font_family(app);
      return true;
    }
    if (family_exists(token)) {
      answer = tool::wstring(token);
      return true;
    }
    // A family that is not installed goes by the system's substitution rules before the next name.
    const std::string alias = pal::gdiplus::alias_family(tool::string(token).c_str());
    if (!alias.empty()) {
      answer = tool::wstring(alias.c_str());
      return true;
    }
    return false;
  });
  return found ? answer : gool::default_font_family(app);
}

tool::wstring script_fallback_list(int script_class, tool::wchars language, bool serif) {
  return d2d::script_fallback_list(script_class, language, serif);
}

bool link_font(gool::application* app, tool::handle<gool::font>& out, gool::font* base,
               uint32_t c) {
  out = base;
  if (!app || !base) return false;
  const std::string family = pal::gdiplus::family_with_char(c);
  if (family.empty()) return false;
  out = app->create_font(tool::wstring(family.c_str()), base->size, base->weight,
                         base->italic != 0, base->design_metrics != 0);
  if (!out) out = base;
  return true;
}

bool find_fallback_font(gool::application* app, tool::handle<gool::font>& out,
                        tool::wchars list, gool::font* base, tool::wchars language,
                        int script_class, uint32_t c) {
  if (!app || !base) return false;
  if (script_class == 0 && c != 0) script_class = tool::char_script_class(char32_t(c));
  auto again = [&](tool::wchars next) {
    return find_fallback_font(app, out, next, base, language, script_class, c);
  };
  auto with_sans = [&](tool::wchars token) {
    tool::wstring l(d2d::generic_family_list(token));
    l += u",sans-serif";
    return again(l);
  };
  bool answer = false;
  const bool decided = each_token(list, [&](tool::wchars token) {
    if (same_nocase(token, "monospace") || same_nocase(token, "cursive") ||
        same_nocase(token, "fantasy")) {
      answer = with_sans(token);
      return true;
    }
    if (same_nocase(token, "sans-serif") || same_nocase(token, "serif")) {
      answer = again(script_fallback_list(script_class, language, same_nocase(token, "serif")));
      return true;
    }
    if (is_system(token)) {
      tool::wstring l = gool::default_font_family(app);
      l += u",!";
      answer = again(l);
      return true;
    }
    if (token.length == 1 && token.start[0] == '!') {
      out = app->create_font(gool::default_font_family(app), base->size, base->weight,
                             base->italic != 0, base->design_metrics != 0);
      if (!out || !out->has_glyph(c)) link_font(app, out, base, c);
      answer = true;
      return true;
    }
    if (!family_exists(token)) return false;
    tool::handle<gool::font> f = app->create_font(token, base->size, base->weight,
                                                  base->italic != 0, base->design_metrics != 0);
    if (!f || !f->has_glyph(c)) return false;
    out = f;
    answer = true;
    return true;
  });
  if (decided) return answer;
  return again(script_fallback_list(script_class, language, false));
}

}  // namespace gdi

namespace gool {

tool::wstring default_font_family(gool::application* app) {
  tool::critical_section::lock g(gdi::default_lock);
  if (gdi::default_family.length() == 0) {
    tool::wstring kind;
    int size = 0, weight = 400;
    bool italic = false;
    if (app && app->system_font(kind, size, weight, italic)) gdi::default_family = kind;
  }
  return gdi::default_family;
}

}  // namespace gool
