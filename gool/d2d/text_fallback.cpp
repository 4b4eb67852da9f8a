// Fallback fonts for the stretches of a run that its font cannot show, whole grapheme clusters at
// a time; clusters shown as emoji go to the colour emoji family even when the run's font has them.
#include <cstdint>

#include "gool/d2d/text_analysis.h"
#include "pal/text/clusters.h"
#include "tool/unicode.h"

namespace d2d {

namespace {

constexpr uint32_t zero_width_joiner = 0x200D;
constexpr int symbols = 7;

// The code point at i (a lone surrogate stands for itself).
uint32_t code_point_at(tool::wchars t, int32_t i, int32_t end) {
  uint32_t c = t.start[i];
  if (c >= 0xD800 && c < 0xDC00 && i + 1 < end) {
    uint32_t d = t.start[i + 1];
    if (d >= 0xDC00 && d < 0xE000) return 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
  }
  return c;
}

int script_class(uint32_t c) {
  return c == zero_width_joiner ? 0 : tool::char_script_class(char32_t(c));
}

}  // namespace

int32_t text_analysis::cluster_end(int32_t i, int32_t end) const {
  int32_t j = i + 1;
  while (j < end && size_t(j) < clusters.size() && !clusters[size_t(j)]) ++j;
  return std::min(j, end);
}

bool text_analysis::emoji_at(int32_t i, int32_t end) const {
  return pal::text::is_emoji_cluster(text.start + i, size_t(end - i));
}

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
    int32_t next = cluster_end(i, end);
    uint32_t c = code_point_at(text, i, end);
    bool emoji = emoji_at(i, next);
    if (!emoji && base->has_glyph(c)) {
      i = next;
      continue;
    }
    tool::handle<gool::font> f;
    bool found = emoji ? app.find_fallback_font(f, tool::wchars(u"emoji"), base.ptr(),
                                                language.view(), symbols, c)
                       : app.find_fallback_font(f, family.view(), base.ptr(), language.view(),
                                                script_class(c), c);
    // An emoji the colour face lacks stays in a run's font that has it.
    if (!found || !f || (emoji && !f->has_glyph(c) && base->has_glyph(c))) {
      i = next;
      continue;
    }
    // Whole clusters join the stretch: after text, text that the fallback font shows and the
    // run's font does not. An emoji or symbol sequence is whole in its cluster and stands alone.
    int last_class = emoji ? symbols : script_class(c);
    int32_t j = next;
    while (j < end && last_class != symbols) {
      int32_t after = cluster_end(j, end);
      uint32_t d = code_point_at(text, j, end);
      if (emoji_at(j, after) || base->has_glyph(d) || !f->has_glyph(d)) break;
      last_class = script_class(d);
      j = after;
    }
    // A fallback that is the run's own font changes nothing: the run stays whole.
    if (f.ptr() != base.ptr()) each_run_in(uint32_t(i), uint32_t(j - i), [&](auto& s) { s.font = f; });
    i = j;
  }
}

}  // namespace d2d
