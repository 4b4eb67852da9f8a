// Itemising, breaking, shaping and placing over ICU and HarfBuzz.
#include "pal/uniscribe/script.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "pal/text/analysis.h"
#include "pal/text/clusters.h"

namespace pal::uniscribe {

hresult apply_digit_substitution(script_control* control, script_state* state) {
  if (!control || !state) return e_invalidarg;
  return s_ok;
}

hresult itemize(const char16_t* text, int n, int max_items, const script_control*,
                const script_state* state, script_item* items, int* count) {
  if (!text || n <= 0 || max_items < 2 || !items || !count) return e_invalidarg;
  std::vector<uint8_t> levels(size_t(n), 0);
  const bool rtl = state && (state->word & 1);
  if (!text::bidi_levels(text, size_t(n), rtl, levels.data()))
    std::fill(levels.begin(), levels.end(), uint8_t(rtl ? 1 : 0));
  std::vector<uint16_t> words(size_t(n), 0);
  text::script_runs(text, size_t(n), [&](size_t start, size_t length, uint16_t script, bool no_visual) {
    const uint16_t w = uint16_t((script & script_analysis::script_mask) |
                                (no_visual ? script_analysis::no_glyph_index : 0));
    for (size_t i = start; i < start + length && i < size_t(n); ++i) words[i] = w;
  });
  int k = 0;
  for (int i = 0; i < n; ++i) {
    uint16_t w = words[size_t(i)];
    if (levels[size_t(i)] & 1) w |= script_analysis::rtl;
    if (i > 0 && w == items[k - 1].a.word && levels[size_t(i)] == items[k - 1].a.level()) continue;
    if (k + 1 >= max_items) return e_outofmemory;
    items[k].char_pos = i;
    items[k].a.word = w;
    items[k].a.state = uint16_t(levels[size_t(i)] & 0x1F);
    ++k;
  }
  items[k].char_pos = n;
  items[k].a = {};
  *count = k;
  return s_ok;
}

namespace {

// Each thread's word iterator, opened once.
struct word_iterator {
  UBreakIterator* bi = nullptr;
  word_iterator() {
    UErrorCode err = U_ZERO_ERROR;
    bi = ubrk_open(UBRK_WORD, "", nullptr, 0, &err);
    if (U_FAILURE(err) && bi) {
      ubrk_close(bi);
      bi = nullptr;
    }
  }
  ~word_iterator() {
    if (bi) ubrk_close(bi);
  }
};

// Marks word starts (fWordStop) in out: ICU's word boundaries followed by a character that is not
// white space. lines holds the line pass's bytes, whose bit 4 is white space.
void mark_word_starts(const char16_t* text, int n, const uint8_t* lines, logical_attributes* out) {
  thread_local word_iterator words;
  UErrorCode err = U_ZERO_ERROR;
  if (words.bi) ubrk_setText(words.bi, reinterpret_cast<const UChar*>(text), n, &err);
  if (!words.bi || U_FAILURE(err)) {
    out[0].bits |= 8;
    return;
  }
  for (int32_t p = ubrk_first(words.bi); p != UBRK_DONE && p < n; p = ubrk_next(words.bi))
    if (!(lines[p] & text::white_space_bit)) out[p].bits |= 8;
  // Holds no pointer into the caller's text.
  ubrk_setText(words.bi, nullptr, 0, &err);
}

}  // namespace

hresult script_break(const char16_t* text, int n, const script_analysis&, logical_attributes* out,
                     break_detail detail) {
  if (!text || n <= 0 || !out) return e_invalidarg;
  // Kept per thread: the break pass runs once per item of every paragraph.
  thread_local std::vector<uint8_t> lines, clusters;
  lines.resize(size_t(n));
  if (!text::line_breakpoints(text, size_t(n), "", lines.data()))
    // Without a line iterator the bytes are neutral; white space is still flagged.
    for (int j = 0; j < n; ++j)
      if (u_hasBinaryProperty(text[j], UCHAR_WHITE_SPACE)) lines[size_t(j)] |= text::white_space_bit;
  const bool char_stops = detail == break_detail::all;
  if (char_stops) text::cluster_starts(text, size_t(n), clusters);
  for (int j = 0; j < n; ++j) {
    uint8_t b = 0;
    // Every line-break opportunity, a hard one after a line feed too.
    const uint8_t before = text::break_before(lines[size_t(j)]);
    if (j > 0 && (before == text::can_break || before == text::must_break)) b |= 1;
    // White space is all in the BMP: the line pass's flag is the character's property.
    if (lines[size_t(j)] & text::white_space_bit) b |= 2;
    if (char_stops && clusters[size_t(j)]) b |= 4;
    out[j].bits = b;
  }
  mark_word_starts(text, n, lines.data(), out);
  return s_ok;
}

hresult shape(const gdiplus::gdi_font* font, script_cache& cache, const char16_t* text, int n,
              int max_glyphs, script_analysis& a, uint16_t* glyphs, uint16_t* clusters,
              visual_attributes* attributes, int* count) {
  if (!font || !font->face || !text || n <= 0 || !glyphs || !clusters || !count)
    return e_invalidarg;
  if (cache.font != font || !cache.shaper) {
    // The HarfBuzz face is made once per font and shared by every cache of it.
    cache.shaper = font->shaper();
    cache.font = font;
  }
  if (!cache.shaper) return e_invalidarg;
  // A span none of whose visible characters the font maps is in a script it lacks.
  bool any = false, visible = false;
  for (int i = 0; i < n && !any; ++i) {
    UChar32 c = text[i];
    if (U16_IS_LEAD(c) && i + 1 < n && U16_IS_TRAIL(text[i + 1])) c = U16_GET_SUPPLEMENTARY(c, text[++i]);
    if (c < 33 || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
    visible = true;
    any = font->face->has_char(uint32_t(c));
  }
  if (visible && !any && !(a.word & script_analysis::no_glyph_index)) return usp_e_script_not_in_font;
  const bool rtl = a.word & script_analysis::rtl;
  // Kept per thread: its arrays are cleared, not freed, between runs.
  thread_local text::shaped_run s;
  const float size = float(font->height < 0 ? -font->height : font->height);
  if (!cache.shaper->shape(text, size_t(n), 0, size_t(n), rtl, a.word & script_analysis::script_mask,
                           std::string(), {}, size, s))
    return e_invalidarg;
  const int g = int(s.glyphs.size());
  if (g > max_glyphs) return e_outofmemory;
  cache.advances.assign(size_t(g), 0);
  cache.offsets_x.assign(size_t(g), 0);
  cache.offsets_y.assign(size_t(g), 0);
  for (int i = 0; i < g; ++i) {
    // Visual order: right-to-left glyphs reversed.
    const int v = rtl ? g - 1 - i : i;
    glyphs[v] = s.glyphs[size_t(i)];
    cache.advances[size_t(v)] = s.advances[size_t(i)];
    cache.offsets_x[size_t(v)] = s.advance_offsets[size_t(i)];
    cache.offsets_y[size_t(v)] = s.ascender_offsets[size_t(i)];
    if (attributes) attributes[v].bits = 0;
  }
  for (int c = 0; c < n; ++c) {
    const int logical = s.cluster_map[size_t(c)];
    clusters[c] = uint16_t(rtl ? g - 1 - logical : logical);
  }
  *count = g;
  return s_ok;
}

hresult place(const gdiplus::gdi_font* font, script_cache& cache, const uint16_t* glyphs, int n,
              const visual_attributes*, script_analysis&, int* advances, glyph_offset* offsets) {
  if (!font || !font->face || !glyphs || n < 0 || !advances || !offsets) return e_invalidarg;
  const float size = float(font->height < 0 ? -font->height : font->height);
  const bool placed = cache.font == font && cache.advances.size() == size_t(n);
  for (int i = 0; i < n; ++i) {
    float design = 0, hinted = 0;
    const bool has = font->face->design_advance(glyphs[i], size, design) &&
                     font->face->gdi_advance(glyphs[i], size, 96, hinted);
    // The hinted advance plus what shaping moved the glyph by, in whole pixels.
    const float shaped = placed ? cache.advances[size_t(i)] : design;
    advances[i] = int(std::lround(has ? hinted + std::round(shaped - design) : shaped));
    offsets[i].du = placed ? int(std::lround(cache.offsets_x[size_t(i)])) : 0;
    offsets[i].dv = placed ? int(std::lround(cache.offsets_y[size_t(i)])) : 0;
  }
  return s_ok;
}

}  // namespace pal::uniscribe
