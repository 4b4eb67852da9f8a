// A text flow filled for arithmetic, as a backend's analysis and shaping would fill it: every
// character is its own cluster with one glyph of a fixed advance (10 px unless a span says
// otherwise), break bytes follow a small rule unless the test scripts them, and each span has the
// bidi level, node, style and font the test gives it. An atomic inline element is a span of one
// NUL character whose node is the element.
#pragma once

#include <string>
#include <vector>

#include "gool/font.h"
#include "html/css/style.h"
#include "html/dom/node.h"
#include "html/layout/text_flow.h"

namespace layout_test {

struct fake_span {
  int32_t length = 0;
  html::node* node = nullptr;  // the text node, or the atomic element of a NUL
  uint8_t level = 0;
  float advance = 10;  // of each glyph
  html::style* style = nullptr;
  gool::font* font = nullptr;
  uint16_t marks = 0;
};

// White space for the break rule: space, TAB, LF, CR, NO-BREAK SPACE, IDEOGRAPHIC SPACE and THIN
// SPACE carry the white-space bit.
inline bool fake_white(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0 || c == 0x3000 ||
         c == 0x2009;
}

// The rule: after a line feed a break is a must; after other white space followed by something
// else (no-break space excepted), and on both sides of an atomic element (NUL), a break may
// happen; everywhere else it may not. The condition before a character mirrors the one after the
// character before it.
inline std::vector<uint8_t> fake_breaks(const std::u16string& t) {
  namespace b = html::tflow::breaks;
  std::vector<uint8_t> out(t.size(), 0);
  for (size_t i = 0; i < t.size(); ++i) {
    char16_t c = t[i];
    char16_t next = i + 1 < t.size() ? t[i + 1] : 0;
    int after = b::may_not_break;
    if (c == u'\n')
      after = b::must_break;
    else if (i + 1 == t.size())
      after = b::can_break;
    else if (c == 0 || next == 0)
      after = b::can_break;
    else if (fake_white(c) && c != 0xA0 && !fake_white(next))
      after = b::can_break;
    out[i] = uint8_t(out[i] | (after << 2) | (fake_white(c) ? b::white_space : 0));
    if (i + 1 < t.size()) out[i + 1] = uint8_t(after);
  }
  return out;
}

// Fills the flow's text arrays. Without spans the whole text is one span; `breaks` replaces the
// rule's bytes when given (one per character).
inline void fill_flow(html::tflow::text_flow& flow, const std::u16string& text,
                      std::vector<fake_span> spans = {}, std::vector<uint8_t> breaks = {}) {
  if (spans.empty()) spans.push_back({int32_t(text.size())});
  if (breaks.size() != text.size()) breaks = fake_breaks(text);
  flow.text = tool::array<char16_t>(text.data(), text.size());
  flow.breaks = tool::array<uint8_t>(breaks.data(), breaks.size());
  flow.spans.clear();
  flow.cluster_map.clear();
  flow.glyph_indices.clear();
  flow.advances.clear();
  flow.glyph_offsets.clear();
  int32_t start = 0;
  for (const fake_span& f : spans) {
    html::tflow::text_span s;
    s.start = start;
    s.length = f.length;
    s.first_glyph = start;
    s.glyph_count = f.length;
    s.bidi = f.level;
    s.node = f.node;
    s.style = f.style;
    s.font = f.font;
    s.marks = f.marks;
    flow.spans.push(s);
    for (int32_t i = 0; i < f.length; ++i) {
      flow.cluster_map.push(uint32_t(i));
      flow.glyph_indices.push(uint16_t(text[size_t(start + i)]));
      flow.advances.push(f.advance);
      flow.glyph_offsets.push({});
    }
    start += f.length;
  }
  flow.line_advances = tool::array<float>(flow.advances.head(), flow.advances.size());
}

// A font with fixed metrics and a "0" of a known advance, for line heights and TAB widths.
inline tool::handle<gool::font> fake_font(int32_t ascent = 8, int32_t descent = 2,
                                          float zero = 10) {
  tool::handle<gool::font> f(new gool::font());
  f->ascent = ascent;
  f->descent = descent;
  f->size = float(ascent + descent);
  f->zero_width = zero;
  return f;
}

}  // namespace layout_test
