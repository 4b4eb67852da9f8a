// html::tflow::text_span: one span of a paragraph's text — a stretch of characters with one node,
// style, font, script, bidi level and mark set — and the glyphs shaping gave it.
#pragma once

#include <cstdint>

#include "gool/font.h"
#include "html/css/style.h"
#include "html/dom/node.h"
#include "tool/handle.h"

namespace html {
class element;
}

namespace html::tflow {

struct text_span {
  // Bits of the script word.
  static constexpr uint16_t script_mask = 0x03FF;
  static constexpr uint16_t no_visual = 0x8000;
  // Bits of the bidi word.
  static constexpr uint16_t level_mask = 0x001F;
  static constexpr uint16_t number_substitution = 0x0100;
  static constexpr uint16_t sideways = 0x2000;

  int32_t node_offset = 0;  // of the first character within its node's own text
  int32_t start = 0;        // first character in the paragraph's text
  int32_t length = 0;
  int32_t first_glyph = 0;
  int32_t glyph_count = 0;
  // The script word: the low half holds the script id and the no-visual bit, the high half the
  // bidi level with its flags.
  uint16_t script = 0;
  uint16_t bidi = 0;
  tool::handle<html::style> style;
  tool::handle<gool::font> font;
  uint16_t marks = 0;     // one bit per registered mark name
  bool mark_styled = false;  // the style of the marks' rules has been looked up
  int32_t pseudo = 0;     // pseudo-element selector; 0 = the element itself
  tool::handle<html::node> node;

  int32_t end() const { return start + length; }
  bool contains(int32_t index) const { return index >= start && index < end(); }
  int script_code() const { return script & script_mask; }
  bool is_no_visual() const { return script & no_visual; }
  int level() const { return bidi & level_mask; }
  bool is_rtl() const { return level() & 1; }
  // Bit 13 of the high half, copied to the glyph runs cut from the span.
  uint8_t span_flag() const { return (bidi & sideways) ? 1 : 0; }

  // The node when it is an element, else its parent element; null without a node.
  html::element* element() const;

  // The span an analysis run makes: characters [start, start + count) of the paragraph from the
  // node (`source` is the first one's offset in it), styled by its element, starting at bidi
  // level 1 under a right-to-left style.
  static text_span for_run(html::node* n, int32_t start, int32_t count, int32_t source, uint16_t marks);
};

}  // namespace html::tflow
