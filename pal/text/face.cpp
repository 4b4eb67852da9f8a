// FreeType faces with the engine's metric rules.
#include "pal/text/face.h"

#include <climits>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

namespace pal::text {

std::recursive_mutex& freetype_lock() {
  // Never destroyed: faces held by statics close after static destruction has begun.
  static auto* m = new std::recursive_mutex();
  return *m;
}

tool::handle<face> face::open_file(FT_Library lib, const std::string& path, int index) {
  if (!lib || index < 0) return nullptr;
  FT_Face f = nullptr;
  std::lock_guard<std::recursive_mutex> g(freetype_lock());
  if (FT_New_Face(lib, path.c_str(), index, &f) != 0 || !f) return nullptr;
  tool::handle<face> r(new face());
  r->f = f;
  r->path = path;
  r->idx = index;
  r->read_metrics();
  return r;
}

tool::handle<face> face::open_memory(FT_Library lib, std::shared_ptr<std::vector<uint8_t>> data,
                                     int index) {
  if (!lib || !data || data->empty() || index < 0) return nullptr;
  FT_Face f = nullptr;
  std::lock_guard<std::recursive_mutex> g(freetype_lock());
  if (FT_New_Memory_Face(lib, data->data(), FT_Long(data->size()), index, &f) != 0 || !f)
    return nullptr;
  tool::handle<face> r(new face());
  r->f = f;
  r->bytes = std::move(data);
  r->idx = index;
  r->read_metrics();
  return r;
}

face::~face() {
  std::lock_guard<std::recursive_mutex> g(freetype_lock());
  if (f) FT_Done_Face(f);
}

void face::read_metrics() {
  m.units_per_em = f->units_per_EM;
  // FreeType leaves the scalable metrics of a face of bitmaps alone (colour emoji) at 0; its
  // tables still hold them in font units.
  if (m.units_per_em <= 0)
    if (const TT_Header* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(f, FT_SFNT_HEAD)))
      m.units_per_em = head->Units_Per_EM;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  if (os2 && os2->version != 0xFFFF) {
    if (os2->fsSelection & (1 << 7)) {  // USE_TYPO_METRICS
      m.ascent = os2->sTypoAscender;
      m.descent = -os2->sTypoDescender;
    } else {
      m.ascent = os2->usWinAscent;
      m.descent = os2->usWinDescent;
    }
    if (os2->version >= 2) m.x_height = os2->sxHeight;
  } else if (hhea) {
    m.ascent = hhea->Ascender;
    m.descent = -hhea->Descender;
  } else {
    m.ascent = f->ascender;
    m.descent = -f->descender;
  }
  if (m.x_height <= 0) {
    // The height of "x" in font units, unscaled.
    FT_UInt g = FT_Get_Char_Index(f, 'x');
    if (g && FT_Load_Glyph(f, g, FT_LOAD_NO_SCALE) == 0) m.x_height = int(f->glyph->metrics.height);
  }
}

std::string face::family() const { return f->family_name ? f->family_name : ""; }

bool face::is_italic() const { return (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

int face::weight() const {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
    return os2->usWeightClass;
  return (f->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
}

uint32_t face::glyph_count() const { return uint32_t(f->num_glyphs); }

uint16_t face::glyph_index(uint32_t ch) const {
  std::lock_guard<std::recursive_mutex> g(lock);
  FT_UInt gi = FT_Get_Char_Index(f, ch);
  return gi > 0xFFFF ? 0 : uint16_t(gi);
}

bool face::has_char(uint32_t ch) const {
  std::call_once(coverage_once, [this] { read_coverage(); });
  if (ch >= 0x110000) return false;
  const std::unique_ptr<uint64_t[]>& page = coverage[ch >> 8];
  return page && (page[(ch >> 6) & 3] >> (ch & 63) & 1) != 0;
}

void face::read_coverage() const {
  std::lock_guard<std::recursive_mutex> g(lock);
  coverage.resize(0x1100);
  FT_UInt gi = 0;
  for (FT_ULong ch = FT_Get_First_Char(f, &gi); gi != 0; ch = FT_Get_Next_Char(f, ch, &gi)) {
    if (ch >= 0x110000) break;
    std::unique_ptr<uint64_t[]>& page = coverage[ch >> 8];
    if (!page) page.reset(new uint64_t[4]());
    page[(ch >> 6) & 3] |= uint64_t(1) << (ch & 63);
  }
}

void face::unicode_ranges(std::vector<code_range>& out) const {
  std::call_once(coverage_once, [this] { read_coverage(); });
  out.clear();
  for (uint32_t page = 0; page < coverage.size(); ++page)
    if (coverage[page]) append_ranges(out, page << 8, coverage[page].get(), 4);
}

bool face::design_advance(uint16_t glyph, float size, float& advance) const {
  std::lock_guard<std::recursive_mutex> g(lock);
  if (glyph >= f->num_glyphs || m.units_per_em <= 0) return false;
  constexpr int32_t unread = INT32_MIN, failed = INT32_MIN + 1;
  if (design_units.empty()) design_units.assign(size_t(f->num_glyphs), unread);
  int32_t& units = design_units[glyph];
  if (units == unread) {
    // Font units from the metrics table, without loading the glyph.
    FT_Fixed read = 0;
    const bool ok = FT_Get_Advance(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &read) == 0 &&
                    read > failed && read <= INT32_MAX;
    units = ok ? int32_t(read) : failed;
  }
  if (units == failed) return false;
  advance = float(units) * size / float(m.units_per_em);
  return true;
}

bool face::gdi_advance(uint16_t glyph, float size, float ppi, float& advance) const {
  std::lock_guard<std::recursive_mutex> g(lock);
  if (glyph >= f->num_glyphs || !FT_IS_SCALABLE(f)) return design_advance(glyph, size, advance);
  float px = size * ppi / 96.0f;
  if (!(px > 0) || px > 10000) return false;
  long size_26_6 = std::lround(px * 64);
  // Hinting loads the glyph: each size keeps the whole-pixel advances it has found.
  if (size_26_6 != hinted_size || !hinted_last) {
    constexpr size_t most_sizes = 16;
    if (hinted.size() >= most_sizes && !hinted.count(size_26_6)) hinted.clear();
    std::vector<float>& by_glyph = hinted[size_26_6];
    if (by_glyph.empty()) by_glyph.assign(size_t(f->num_glyphs), std::nanf(""));
    hinted_last = &by_glyph;
    hinted_size = size_26_6;
  }
  float& device = (*hinted_last)[glyph];
  if (std::isnan(device)) {
    if (FT_Set_Char_Size(f, 0, FT_F26Dot6(size_26_6), 72, 72) != 0) return false;
    if (FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return false;
    device = std::round(float(f->glyph->advance.x) / 64.0f);
  }
  // Whole device pixels, back in the caller's units.
  advance = device * 96.0f / ppi;
  return true;
}

}  // namespace pal::text
