// Fallback fonts for the stretches of a run that its font cannot show.
#include <cstdint>

#include "gool/d2d/text_analysis.h"
#include "tool/unicode.h"

namespace d2d {

namespace {

constexpr uint32_t zero_width_joiner = 0x200D;
constexpr int symbols = 7;

// The code point at i (a lone surrogate stands for itself) and the index after it.
uint32_t code_point_at(tool::wchars t, int32_t i, int32_t end, int32_t& next) {
  uint32_t c = t.start[i];
  next = i + 1;
  if (c >= 0xD800 && c < 0xDC00 && next < end) {
    uint32_t d = t.start[next];
    if (d >= 0xDC00 && d < 0xE000) {
      ++next;
      return 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
    }
  }
  return c;
}

int script_class(uint32_t c) {
  return c == zero_width_joiner ? 0 : tool::char_script_class(char32_t(c));
}

}  // namespace

void text_analysis::fall_back(int32_t run) {
  html::tflow::text_span* r = runs.run(run);
  if (!r) return;
  tool::handle<gool::font> base = font_of(*r);
  if (!base) return;
  tool::wstring family = base->family();
  tool::wstring language(tool::chars(reader.properties(*r).language.c_str()));
  // The run's own range; splits below append tails but keep these characters.
  int32_t end = std::min<int32_t>(r->end(), int32_t(text.length));
  int32_t i = r->start;
  runs.move_to(run);  // stretches are found in text order from here
  while (i < end) {
    int32_t next;
    uint32_t c = code_point_at(text, i, end, next);
    if (base->has_glyph(c)) {
      i = next;
      continue;
    }
    tool::handle<gool::font> f;
    if (!app.find_fallback_font(f, family.view(), base.ptr(), language.view(), script_class(c),
                                c) ||
        !f) {
      i = next;
      continue;
    }
    // After a symbol only a joiner continues the sequence; else a joiner or a character the
    // fallback font shows and the run's font does not.
    int last_class = script_class(c);
    int32_t j = next;
    while (j < end) {
      int32_t after;
      uint32_t d = code_point_at(text, j, end, after);
      bool joins = last_class == symbols
                       ? d == zero_width_joiner
                       : d == zero_width_joiner || (!base->has_glyph(d) && f->has_glyph(d));
      if (!joins) break;
      last_class = script_class(d);
      j = after;
    }
    // A fallback that is the run's own font changes nothing: the run stays whole.
    if (f.ptr() != base.ptr()) each_run_in(uint32_t(i), uint32_t(j - i), [&](auto& s) { s.font = f; });
    i = j;
  }
}

}  // namespace d2d
