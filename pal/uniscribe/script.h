// pal::uniscribe: stands in for Uniscribe's itemising, breaking, shaping and placing of UTF-16
// text, over ICU (bidi levels, scripts, grapheme, word and line breaks) and HarfBuzz. The words
// keep Uniscribe's layout: the analysis word has the script in bits 0-9, fRTL bit 10 and
// fNoGlyphIndex bit 15; the state word the bidi level in bits 0-4. Shaping answers right-to-left
// glyphs in visual order with a cluster map into that order, never past the capacity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pal/gdiplus/font.h"
#include "pal/text/shaper.h"
#include "tool/handle.h"

namespace pal::uniscribe {

using hresult = int32_t;
constexpr hresult s_ok = 0;
constexpr hresult e_invalidarg = int32_t(0x80070057u);
constexpr hresult e_outofmemory = int32_t(0x8007000Eu);
constexpr hresult usp_e_script_not_in_font = int32_t(0x80040200u);

struct script_analysis {
  static constexpr uint16_t script_mask = 0x03FF;
  static constexpr uint16_t rtl = 0x0400;
  static constexpr uint16_t no_glyph_index = 0x8000;
  uint16_t word = 0;
  uint16_t state = 0;  // bidi level in bits 0-4
  int level() const { return state & 0x1F; }
};

struct script_item {
  int32_t char_pos = 0;
  script_analysis a;
};

struct script_control {
  uint32_t default_language = 0;
};

struct script_state {
  uint16_t word = 0;  // bits 0-4 the paragraph's bidi level, bit 8 digit substitution
};

// fSoftBreak bit 0, fWhiteSpace bit 1, fCharStop bit 2, fWordStop bit 3.
struct logical_attributes {
  uint8_t bits = 0;
};

struct visual_attributes {
  uint16_t bits = 0;
};

struct glyph_offset {
  int32_t du = 0, dv = 0;
};

// What shaping leaves for placing: the last run's HarfBuzz placements (visual order), per font.
struct script_cache {
  tool::handle<text::shaper> shaper;
  const void* font = nullptr;
  std::vector<float> advances, offsets_x, offsets_y;
};

// Digit substitution does nothing here.
hresult apply_digit_substitution(script_control* control, script_state* state);
// Items where the script or the bidi level changes; items[count].char_pos is the text length.
// E_OUTOFMEMORY when max_items cannot hold them and the closing item.
hresult itemize(const char16_t* text, int n, int max_items, const script_control* control,
                const script_state* state, script_item* items, int* count);
// What a break pass fills: all four attributes, or all but the character stops.
enum class break_detail { all, without_char_stops };
hresult script_break(const char16_t* text, int n, const script_analysis& a,
                     logical_attributes* out, break_detail detail = break_detail::all);
hresult shape(const gdiplus::gdi_font* font, script_cache& cache, const char16_t* text, int n,
              int max_glyphs, script_analysis& a, uint16_t* glyphs, uint16_t* clusters,
              visual_attributes* attributes, int* count);
// Whole-pixel hinted advances, offsets in pixels.
hresult place(const gdiplus::gdi_font* font, script_cache& cache, const uint16_t* glyphs, int n,
              const visual_attributes* attributes, script_analysis& a, int* advances,
              glyph_offset* offsets);

}  // namespace pal::uniscribe
