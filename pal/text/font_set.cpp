// The system's font families over fontconfig, with every answer cached.
#include "pal/text/font_set.h"

#include <algorithm>

#include <fontconfig/fontconfig.h>

namespace pal::text {

namespace {

// A pattern owned for the length of a scope.
struct pattern_ptr {
  FcPattern* p;
  explicit pattern_ptr(FcPattern* x) : p(x) {}
  ~pattern_ptr() {
    if (p) FcPatternDestroy(p);
  }
  pattern_ptr(const pattern_ptr&) = delete;
  pattern_ptr& operator=(const pattern_ptr&) = delete;
};

const FcChar8* u8(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

std::string get_string(FcPattern* p, const char* object) {
  FcChar8* v = nullptr;
  if (FcPatternGetString(p, object, 0, &v) != FcResultMatch || !v) return {};
  return reinterpret_cast<const char*>(v);
}

// A pattern asking for a font covering the character, in the language when one is given, with
// the configuration's substitutions applied.
FcPattern* char_pattern(FcConfig* config, uint32_t ch, const std::string& lang) {
  FcPattern* p = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, ch);
  FcPatternAddCharSet(p, FC_CHARSET, cs);
  FcCharSetDestroy(cs);
  if (!lang.empty()) FcPatternAddString(p, FC_LANG, u8(lang));
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  return p;
}

// A pattern asking for a family at a CSS weight and slant, normal width.
FcPattern* face_pattern(const std::string& family, int weight, bool italic) {
  FcPattern* p = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(p, FC_FAMILY, u8(family));
  FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(p, FC_WIDTH, FC_WIDTH_NORMAL);
  return p;
}

bool same_ascii_nocase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

tool::handle<font_set> font_set::system() {
  auto c = pal::gfx2d::font_collection::system();
  if (!c) return nullptr;
  return new font_set(c);
}

font_set::font_set(tool::handle<pal::gfx2d::font_collection> c) : coll(c) {}

font_set::~font_set() {
  for (auto& [k, cs] : charsets)
    if (cs) FcCharSetDestroy(cs);
}

bool font_set::has_family(const std::string& family) {
  std::lock_guard<std::recursive_mutex> g(lock);
  auto it = installed.find(family);
  if (it != installed.end()) return it->second;
  bool found = false;
  if (!family.empty()) {
    // FcFontList compares the family exactly; FcFontMatch would answer an alias.
    pattern_ptr pat(FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, u8(family), nullptr));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    ++queries_;
    FcFontSet* fs = FcFontList(coll->config(), pat.p, os);
    found = fs && fs->nfont > 0;
    if (fs) FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
  }
  installed[family] = found;
  return found;
}

std::string font_set::best_family(const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(lock);
  auto it = best.find(name);
  if (it != best.end()) return it->second;
  pattern_ptr pat(face_pattern(name, 400, false));
  FcConfigSubstitute(coll->config(), pat.p, FcMatchPattern);
  FcDefaultSubstitute(pat.p);
  FcResult r = FcResultNoMatch;
  ++queries_;
  pattern_ptr m(FcFontMatch(coll->config(), pat.p, &r));
  std::string fam = m.p ? get_string(m.p, FC_FAMILY) : std::string();
  best[name] = fam;
  return fam;
}

std::string font_set::alias_family(const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(lock);
  auto it = aliases.find(name);
  if (it != aliases.end()) return it->second;
  std::string alias;
  if (!name.empty() && !has_family(name)) {
    pattern_ptr pat(face_pattern(name, 400, false));
    FcConfigSubstitute(coll->config(), pat.p, FcMatchPattern);
    FcDefaultSubstitute(pat.p);
    FcResult r = FcResultNoMatch;
    ++queries_;
    pattern_ptr m(FcFontMatch(coll->config(), pat.p, &r));
    const std::string matched = m.p ? get_string(m.p, FC_FAMILY) : std::string();
    // The name itself and its aliases keep the name's strong binding; the defaults every pattern
    // gains (sans-serif and what it stands for) are bound weakly.
    FcValue v;
    FcValueBinding binding;
    for (int i = 0; !matched.empty() &&
                    FcPatternGetWithBinding(pat.p, FC_FAMILY, i, &v, &binding) == FcResultMatch;
         ++i) {
      if (binding != FcValueBindingStrong || v.type != FcTypeString) continue;
      if (same_ascii_nocase(reinterpret_cast<const char*>(v.u.s), matched)) {
        alias = matched;
        break;
      }
    }
  }
  aliases[name] = alias;
  return alias;
}

face_file font_set::match(const std::string& family, int weight, bool italic) {
  std::lock_guard<std::recursive_mutex> g(lock);
  auto key = std::make_tuple(family, weight, italic);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  face_file f;
  if (has_family(family)) {
    pattern_ptr pat(face_pattern(family, weight, italic));
    FcConfigSubstitute(coll->config(), pat.p, FcMatchPattern);
    FcDefaultSubstitute(pat.p);
    FcResult r = FcResultNoMatch;
    ++queries_;
    pattern_ptr m(FcFontMatch(coll->config(), pat.p, &r));
    // Only a face of this very family counts; anything else is fontconfig's substitute.
    if (m.p && same_ascii_nocase(get_string(m.p, FC_FAMILY), family)) {
      f.path = get_string(m.p, FC_FILE);
      FcPatternGetInteger(m.p, FC_INDEX, 0, &f.index);
      f.family = get_string(m.p, FC_FAMILY);
      int w = 0, slant = 0;
      if (FcPatternGetInteger(m.p, FC_WEIGHT, 0, &w) == FcResultMatch)
        f.weight = FcWeightToOpenType(w);
      if (FcPatternGetInteger(m.p, FC_SLANT, 0, &slant) == FcResultMatch)
        f.italic = slant != FC_SLANT_ROMAN;
      FcCharSet* cs = nullptr;
      if (FcPatternGetCharSet(m.p, FC_CHARSET, 0, &cs) == FcResultMatch && cs)
        charsets[key] = FcCharSetCopy(cs);
    }
  }
  faces[key] = f;
  return f;
}

bool font_set::family_has_char(const std::string& family, int weight, bool italic, uint32_t ch) {
  std::lock_guard<std::recursive_mutex> g(lock);
  auto key = std::make_tuple(family, weight, italic);
  if (faces.find(key) == faces.end()) match(family, weight, italic);
  auto it = charsets.find(key);
  return it != charsets.end() && FcCharSetHasChar(it->second, ch);
}

std::string font_set::family_with_char(uint32_t ch, const std::string& lang) {
  std::lock_guard<std::recursive_mutex> g(lock);
  auto key = std::make_pair(ch, lang);
  auto it = with_char.find(key);
  if (it != with_char.end()) return it->second;
  pattern_ptr pat(char_pattern(coll->config(), ch, lang));
  FcResult r = FcResultNoMatch;
  std::string fam;
  // The sorted list puts fonts covering the character first; take the first that really does.
  ++queries_;
  FcFontSet* fs = FcFontSort(coll->config(), pat.p, FcFalse, nullptr, &r);
  for (int i = 0; fs && i < fs->nfont; ++i) {
    FcCharSet* fcs = nullptr;
    if (FcPatternGetCharSet(fs->fonts[i], FC_CHARSET, 0, &fcs) == FcResultMatch && fcs &&
        FcCharSetHasChar(fcs, ch)) {
      fam = get_string(fs->fonts[i], FC_FAMILY);
      break;
    }
  }
  if (fs) FcFontSetDestroy(fs);
  with_char[key] = fam;
  return fam;
}

std::vector<std::string> font_set::families_with_char(uint32_t ch, const std::string& lang,
                                                      size_t limit) {
  std::lock_guard<std::recursive_mutex> g(lock);
  auto key = std::make_tuple(ch, lang, limit);
  auto it = all_with_char.find(key);
  if (it != all_with_char.end()) return it->second;
  pattern_ptr pat(char_pattern(coll->config(), ch, lang));
  FcResult r = FcResultNoMatch;
  std::vector<std::string> out;
  ++queries_;
  FcFontSet* fs = FcFontSort(coll->config(), pat.p, FcFalse, nullptr, &r);
  for (int i = 0; fs && i < fs->nfont && out.size() < limit; ++i) {
    FcCharSet* fcs = nullptr;
    if (FcPatternGetCharSet(fs->fonts[i], FC_CHARSET, 0, &fcs) != FcResultMatch || !fcs ||
        !FcCharSetHasChar(fcs, ch))
      continue;
    // Monospaced, dual-width and character-cell fonts are left out.
    int spacing = FC_PROPORTIONAL;
    if (FcPatternGetInteger(fs->fonts[i], FC_SPACING, 0, &spacing) == FcResultMatch &&
        spacing != FC_PROPORTIONAL)
      continue;
    std::string fam = get_string(fs->fonts[i], FC_FAMILY);
    if (!fam.empty() && std::find(out.begin(), out.end(), fam) == out.end()) out.push_back(fam);
  }
  if (fs) FcFontSetDestroy(fs);
  all_with_char[key] = out;
  return out;
}

const std::vector<std::string>& font_set::families() {
  std::lock_guard<std::recursive_mutex> g(lock);
  if (listed) return family_list;
  listed = true;
  pattern_ptr pat(FcPatternCreate());
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
  FcFontSet* fs = FcFontList(coll->config(), pat.p, os);
  FcObjectSetDestroy(os);
  std::map<std::string, std::string> by_folded;  // folded name -> name as listed
  for (int i = 0; fs && i < fs->nfont; ++i) {
    FcPattern* f = fs->fonts[i];
    // The name whose language is English, else the first.
    std::string name = get_string(f, FC_FAMILY);
    FcChar8* lang = nullptr;
    for (int k = 0; FcPatternGetString(f, FC_FAMILYLANG, k, &lang) == FcResultMatch; ++k) {
      FcChar8* v = nullptr;
      if (lang && same_ascii_nocase(reinterpret_cast<const char*>(lang), "en") &&
          FcPatternGetString(f, FC_FAMILY, k, &v) == FcResultMatch && v) {
        name = reinterpret_cast<const char*>(v);
        break;
      }
    }
    if (name.empty()) continue;
    std::string folded = name;
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    by_folded.emplace(folded, name);
  }
  if (fs) FcFontSetDestroy(fs);
  for (auto& [folded, name] : by_folded) family_list.push_back(name);
  return family_list;
}

bool font_set::ranges(const std::string& family, int weight, bool italic,
                      std::vector<code_range>& out) {
  std::lock_guard<std::recursive_mutex> g(lock);
  out.clear();
  auto key = std::make_tuple(family, weight, italic);
  if (faces.find(key) == faces.end()) match(family, weight, italic);
  auto it = charsets.find(key);
  if (it == charsets.end()) return false;
  FcChar32 map[FC_CHARSET_MAP_SIZE];
  FcChar32 next = 0;
  // Pages of 256 code points, 32 per word.
  for (FcChar32 page = FcCharSetFirstPage(it->second, map, &next); page != FC_CHARSET_DONE;
       page = FcCharSetNextPage(it->second, map, &next))
    append_ranges(out, page, map, FC_CHARSET_MAP_SIZE);
  return true;
}

}  // namespace pal::text
