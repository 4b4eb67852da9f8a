// Font pool, family resolution, per-character fallback and memory fonts of the default backend.
#include "gool/d2d/font_tables.h"

#include <cstring>

#include "tool/unicode.h"

namespace d2d {

namespace {

char16_t ascii_lower(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : c; }

bool same_nocase(tool::wchars a, const char* b) {
  size_t n = std::strlen(b);
  if (a.length != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (ascii_lower(a.start[i]) != char16_t(b[i])) return false;
  return true;
}

bool starts_nocase(tool::wchars s, const char* p) {
  size_t n = std::strlen(p);
  return s.length >= n && same_nocase(tool::wchars(s.start, n), p);
}

bool ends_nocase(tool::wchars s, const char* p) {
  size_t n = std::strlen(p);
  return s.length >= n && same_nocase(tool::wchars(s.start + s.length - n, n), p);
}

// Calls f on every trimmed, non-empty token of a list split at ',' and ';' until f answers true.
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

bool is_system(tool::wchars token) { return starts_nocase(token, "system"); }

std::string utf8(tool::wchars s) { return tool::string(s).c_str(); }

}  // namespace

const char16_t* generic_family_list(tool::wchars token) {
  if (same_nocase(token, "monospace")) return u"DejaVu Sans Mono,Liberation Mono";
  if (same_nocase(token, "sans-serif")) return u"DejaVu Sans,Liberation Sans";
  if (same_nocase(token, "serif")) return u"Liberation Serif,DejaVu Serif";
  if (same_nocase(token, "cursive")) return u"vladimir script,freestyle script";
  if (same_nocase(token, "fantasy")) return u"jokeman,comic sans ms";
  if (same_nocase(token, "emoji")) return u"Noto Color Emoji";
  return nullptr;
}

// Language tags compare without case, as BCP 47 has them: "zh-TW" and "zh-Hant" are written
// with capitals and must reach the Traditional list.
tool::wstring script_fallback_list(int script_class, tool::wchars language, bool serif) {
  switch (script_class) {
    case 2:
      if (starts_nocase(language, "ja"))
        return serif ? u"Noto Serif CJK JP,!" : u"Noto Sans CJK JP,!";
      if (ends_nocase(language, "tw") || ends_nocase(language, "hant"))
        return serif ? u"Noto Serif CJK TC,!" : u"Noto Sans CJK TC,!";
      return serif ? u"Noto Serif CJK SC,!" : u"Noto Sans CJK SC,!";
    case 3: return serif ? u"Noto Serif CJK JP,!" : u"Noto Sans CJK JP,!";
    case 4: return serif ? u"Noto Naskh Arabic,!" : u"Noto Sans Arabic,!";
    case 5: return serif ? u"Noto Serif Hebrew,!" : u"Noto Sans Hebrew,!";
    case 6: return serif ? u"Noto Serif CJK KR,!" : u"Noto Sans CJK KR,!";
    default: return serif ? u"Liberation Serif,DejaVu Serif,!" : u"DejaVu Sans,Liberation Sans,!";
  }
}

font_tables::font_tables(tool::handle<pal::gfx2d::font_factory> f,
                         tool::handle<pal::text::font_set> s)
    : factory(f), lib(f ? f->library() : nullptr), set(s) {
  if (set) default_family = tool::wstring(set->best_family("sans-serif").c_str());
}

bool font_tables::has_family(tool::wchars name) { return set && set->has_family(utf8(name)); }

tool::handle<pal::text::face> font_tables::system_face(const std::string& family, int weight,
                                                       bool italic) {
  if (!set) return nullptr;
  pal::text::face_file file = set->match(family, weight, italic);
  if (file.empty()) return nullptr;
  auto key = std::make_pair(file.path, file.index);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  tool::handle<pal::text::face> f = pal::text::face::open_file(lib, file.path, file.index);
  if (f) f->library_owner = factory;
  faces[key] = f;
  return f;
}

tool::handle<gool::font> font_tables::create_font(tool::wchars family, float size, int weight,
                                                  bool italic, bool design_metrics) {
  font key(family, weight, italic, size, design_metrics);
  tool::handle<font> f = pool.item(pool.intern(key));
  realize_font(f.ptr());
  return f;
}

bool font_tables::realize_font(font* f) {
  if (!f) return false;
  if (f->realized()) return true;
  if (!set) return false;
  tool::wstring name;
  tool::handle<tool::resource> collection;
  resolve_family_list(name, f->family_name, f->weight, f->italic != 0, collection);
  tool::handle<pal::text::face> face;
  if (collection) {
    face = static_cast<memory_collection*>(collection.ptr())->face;
  } else {
    std::string family = utf8(name);
    // A name the system lacks takes fontconfig's best match.
    if (!set->has_family(family)) family = set->best_family(family);
    face = system_face(family, f->weight, f->italic != 0);
  }
  if (!face) return false;
  f->set_font(face);
  return true;
}

void font_tables::resolve_family_list(tool::wstring& name, tool::wchars list, int weight,
                                      bool italic, tool::handle<tool::resource>& collection) {
  collection = nullptr;
  if (!set) {
    name = tool::wstring(list);
    return;
  }
  bool found = each_token(list, [&](tool::wchars token) {
    if (const char16_t* generic = generic_family_list(token)) {
      resolve_family_list(name, tool::wchars(generic), weight, italic, collection);
      return true;
    }
    if (is_system(token)) {
      name = default_family;
      return true;
    }
    if (const gool::memory_font_face* m = find_memory_face(token, weight, italic)) {
      collection = m->collection;
      name = tool::wstring(token);
      return true;
    }
    if (has_family(token)) {
      name = tool::wstring(token);
      return true;
    }
    tool::wstring alias = installed_alias(token);
    if (alias.length()) {
      name = alias;
      return true;
    }
    return false;
  });
  if (!found) name = default_family;
}

tool::wstring font_tables::installed_alias(tool::wchars name) {
  return set ? tool::wstring(set->alias_family(utf8(name)).c_str()) : tool::wstring();
}

struct font_tables::fallback_context {
  int attempts = 0;
  int script_class = 0;
  uint32_t ch = 0;
  tool::wchars language;
  tool::handle<gool::font>* result = nullptr;
  gool::font* base = nullptr;
};

bool font_tables::find_fallback_font(tool::handle<gool::font>& out, tool::wchars list,
                                     gool::font* base, tool::wchars language, int script_class,
                                     uint32_t ch) {
  if (!set || !base) return false;
  fallback_context c;
  c.script_class = script_class;
  c.ch = ch;
  c.language = language;
  c.result = &out;
  c.base = base;
  return fallback_step(c, list);
}

bool font_tables::fallback_step(fallback_context& c, tool::wchars list) {
  ++c.attempts;
  if (c.script_class == 0 && c.ch != 0) c.script_class = tool::char_script_class(char32_t(c.ch));
  gool::font* base = c.base;
  bool decided = false, answer = false;
  each_token(list, [&](tool::wchars token) {
    bool sans = same_nocase(token, "sans-serif"), serif = same_nocase(token, "serif");
    if (sans || serif) {
      tool::wstring l = script_fallback_list(c.script_class, c.language, serif);
      answer = fallback_step(c, l);
      return decided = true;
    }
    if (same_nocase(token, "emoji")) {
      // Emoji presentation: the colour face first, then what shows the character at all.
      answer = fallback_step(c, tool::wchars(u"Noto Color Emoji,!"));
      return decided = true;
    }
    if (same_nocase(token, "monospace")) {
      answer = fallback_step(c, tool::wchars(u"DejaVu Sans Mono,Liberation Mono,!"));
      return decided = true;
    }
    if (same_nocase(token, "cursive") || same_nocase(token, "fantasy")) {
      tool::wstring l = tool::wstring(generic_family_list(token));
      l += u",sans-serif";
      answer = fallback_step(c, l);
      return decided = true;
    }
    if (is_system(token)) {
      tool::wstring l = default_family;
      l += u",!";
      answer = fallback_step(c, l);
      return decided = true;
    }
    if (token.length == 1 && token.start[0] == '!') {
      tool::handle<gool::font> f = create_font(default_family, base->size, base->weight,
                                               base->italic != 0, base->design_metrics != 0);
      if (!f || !f->has_glyph(c.ch)) {
        tool::wstring family = find_family_with_char(c.ch);
        if (family.length() == 0)
          f = base;
        else
          f = create_font(family, base->size, base->weight, base->italic != 0,
                          base->design_metrics != 0);
      }
      *c.result = f;
      answer = true;
      return decided = true;
    }
    tool::handle<pal::text::face> face;
    if (const gool::memory_font_face* m = find_memory_face(token, base->weight, base->italic != 0))
      face = static_cast<memory_collection*>(m->collection.ptr())->face;
    else if (has_family(token))
      face = system_face(utf8(token), base->weight, base->italic != 0);
    else if (tool::wstring alias = installed_alias(token); alias.length())
      face = system_face(utf8(alias), base->weight, base->italic != 0);
    if (!face) return false;
    if (c.ch != 0 && c.attempts <= 2 && (c.ch <= 32 ? false : face->glyph_index(c.ch) == 0))
      return false;
    font key(token, base->weight, base->italic != 0, base->size, base->design_metrics != 0);
    tool::handle<font> f = pool.item(pool.intern(key));
    if (f->face() != face.ptr()) {
      f->release_face();
      f->set_font(face);
    }
    *c.result = f;
    answer = true;
    return decided = true;
  });
  if (decided) return answer;
  return fallback_step(c, script_fallback_list(c.script_class, c.language, false));
}

void font_tables::enum_families(const std::function<bool(tool::wchars)>& names,
                                const std::function<void(uint32_t, uint32_t)>& ranges) {
  std::vector<pal::text::code_range> found;
  // Names and ranges of one family; false to stop.
  auto report = [&](const tool::wstring& name) {
    tool::wchars n = name;
    if (n.length > 255) n.length = 255;
    if (!names(n)) return false;
    if (ranges && found.size() <= 1000)
      for (const pal::text::code_range& r : found) ranges(r.first, r.second);
    return true;
  };
  if (set) {
    for (const std::string& family : set->families()) {
      if (ranges) set->ranges(family, 400, false, found);
      if (!report(tool::wstring(family.c_str()))) return;
    }
  }
  for (const tool::wstring& family : memory_fonts.keys()) {
    const gool::memory_font_face* m = find_memory_face(family, 400, false);
    // Listed with the installed ones, or no face was ever added.
    if (!m || has_family(family)) continue;
    found.clear();
    if (ranges) {
      if (m->collection) {
        auto* c = static_cast<memory_collection*>(m->collection.ptr());
        if (c->face) c->face->unicode_ranges(found);
      }
    }
    if (!report(family)) return;
  }
}

tool::wstring font_tables::find_family_with_char(uint32_t ch) {
  if (!set) return {};
  return tool::wstring(set->family_with_char(ch, "").c_str());
}

bool font_tables::add_memory_font(tool::wchars family, int weight, bool italic, tool::bytes data) {
  tool::handle<gool::memory_font_family>& fam = memory_fonts[tool::wstring(family)];
  if (!fam) fam = new gool::memory_font_family();
  for (const gool::memory_font_face& f : fam->faces)
    if (f.weight == weight && (f.italic != 0) == italic && f.collection) return true;
  gool::memory_font_face face;
  face.weight = weight;
  face.italic = italic ? 1 : 0;
  face.bytes = std::make_shared<const std::vector<uint8_t>>(data.start, data.start + data.length);
  if (!register_memory_font_data(face)) return false;
  fam->faces.push_back(face);
  return true;
}

bool font_tables::register_memory_font_data(gool::memory_font_face& face) {
  tool::handle<memory_collection> c = registry.create_collection(lib, face.bytes);
  if (!c) return false;
  c->face->library_owner = factory;
  face.collection = c;
  return true;
}

const gool::memory_font_face* font_tables::find_memory_face(tool::wchars family, int weight,
                                                            bool italic) {
  const tool::handle<gool::memory_font_family>* fam = memory_fonts.find(tool::wstring(family));
  if (!fam || !*fam) return nullptr;
  return (*fam)->best_face(weight, italic);
}

void font_tables::release_font_objects() {
  for (size_t i = 0; i < pool.size(); ++i)
    if (pool.item(int(i))) pool.item(int(i))->release_face();
  pool.clear();
  faces.clear();
}

}  // namespace d2d
