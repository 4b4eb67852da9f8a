// GDI-style fonts over the fontconfig font set and FreeType faces.
#include "pal/gdiplus/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "pal/gfx2d/font_factory.h"
#include "pal/text/font_set.h"

namespace pal::gdiplus {

namespace {

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

struct registry {
  std::recursive_mutex lock;
  tool::handle<gfx2d::font_factory> factory = gfx2d::font_factory::create();
  tool::handle<text::font_set> set = text::font_set::system();
  std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> memory;  // by lower-cased name
  std::map<std::pair<std::string, int>, tool::handle<text::face>> faces;  // file and index
};

registry& fonts() {
  static registry r;
  return r;
}

}  // namespace

family_metrics metrics_of(const text::face& f) {
  family_metrics m;
  FT_Face ft = f.ft();
  if (!ft) return m;
  std::lock_guard<std::recursive_mutex> g(text::freetype_lock());
  m.em_height = ft->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  if (os2 && os2->version != 0xFFFF) {
    const int win = int(os2->usWinAscent) + int(os2->usWinDescent);
    m.cell_ascent = os2->usWinAscent;
    m.cell_descent = os2->usWinDescent;
    int gap = 0;
    if (hhea) gap = std::max(0, int(hhea->Line_Gap) - (win - (int(hhea->Ascender) - int(hhea->Descender))));
    m.line_spacing = win + gap;
  } else if (hhea) {
    m.cell_ascent = hhea->Ascender;
    m.cell_descent = -hhea->Descender;
    m.line_spacing = int(hhea->Ascender) - int(hhea->Descender) + int(hhea->Line_Gap);
  } else {
    m.cell_ascent = ft->ascender;
    m.cell_descent = -ft->descender;
    m.line_spacing = ft->height;
  }
  return m;
}

tool::handle<gdi_font> gdi_font::create(int height, int weight, bool italic,
                                        const std::string& face_name) {
  registry& r = fonts();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  if (!r.factory) return nullptr;
  tool::handle<gdi_font> f(new gdi_font());
  f->height = height;
  f->weight = weight;
  f->italic = italic;
  f->face_name = face_name;
  auto m = r.memory.find(lower(face_name));
  if (m != r.memory.end()) {
    f->face = text::face::open_memory(r.factory->library(), m->second, 0);
    f->from_memory = bool(f->face);
  }
  if (!f->face && r.set) {
    std::string family = face_name;
    if (!r.set->has_family(family)) family = r.set->best_family(family);
    text::face_file file = r.set->match(family, weight, italic);
    if (!file.empty()) {
      tool::handle<text::face>& kept = r.faces[{file.path, file.index}];
      if (!kept) {
        kept = text::face::open_file(r.factory->library(), file.path, file.index);
        if (kept) kept->library_owner = r.factory;
      }
      f->face = kept;
    }
  }
  if (!f->face) return nullptr;
  if (f->from_memory) f->face->library_owner = r.factory;
  f->family = f->face->family();
  return f;
}

std::vector<char_range> gdi_font::unicode_ranges() const {
  std::vector<text::code_range> found;
  if (face) face->unicode_ranges(found);
  std::vector<char_range> out;
  for (const text::code_range& c : found) {
    if (c.first > 0xFFFF) break;
    uint32_t first = c.first;
    const uint32_t last = std::min<uint32_t>(c.second, 0xFFFF);
    while (first <= last) {
      const uint32_t count = std::min<uint32_t>(last - first + 1, 0xFFFF);
      out.push_back({uint16_t(first), uint16_t(count)});
      first += count;
    }
  }
  return out;
}

uint16_t gdi_font::glyph_index(uint16_t unit) const { return face ? face->glyph_index(unit) : 0; }

tool::handle<text::shaper> gdi_font::shaper() const {
  std::lock_guard<std::mutex> g(shaper_lock);
  if (!kept_shaper && face) kept_shaper = text::shaper::create(*face);
  return kept_shaper;
}

tool::handle<font> font::from_gdi_font(gdi_font* f) {
  if (!f || !f->face) return nullptr;
  tool::handle<font> out(new font());
  out->source = f;
  out->size = float(f->height < 0 ? -f->height : f->height);
  out->metrics = metrics_of(*f->face);
  // A positive height is the cell height: the em is what is left of it.
  if (f->height > 0 && out->metrics.line_spacing > 0)
    out->size = float(f->height) * float(out->metrics.em_height) /
                float(out->metrics.cell_ascent + out->metrics.cell_descent);
  return out;
}

int add_memory_font(const std::string& name, const uint8_t* bytes, size_t length) {
  registry& r = fonts();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  if (!r.factory || !bytes || length == 0) return 0;
  auto data = std::make_shared<std::vector<uint8_t>>(bytes, bytes + length);
  tool::handle<text::face> probe = text::face::open_memory(r.factory->library(), data, 0);
  if (!probe) return 0;
  probe->library_owner = r.factory;
  r.memory[lower(name)] = data;
  FT_Face ft = probe->ft();
  return ft && ft->num_faces > 0 ? int(ft->num_faces) : 1;
}

std::vector<std::string> installed_families() {
  registry& r = fonts();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  return r.set ? r.set->families() : std::vector<std::string>();
}

std::string best_family(const std::string& name) {
  registry& r = fonts();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  return r.set ? r.set->best_family(name) : std::string();
}

std::string alias_family(const std::string& name) {
  registry& r = fonts();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  return r.set ? r.set->alias_family(name) : std::string();
}

}  // namespace pal::gdiplus

namespace pal::gdiplus {

std::string family_with_char(uint32_t code_point) {
  registry& r = fonts();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  return r.set ? r.set->family_with_char(code_point, "") : std::string();
}

}  // namespace pal::gdiplus
