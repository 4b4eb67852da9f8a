// The scroll event: what a scroll reports to the element scrolled. Scroll events never bubble.
// Sources: 0 window scroll bar, 1 keyboard, 2 scroll-bar element, 3 scroll animator, 4 mouse wheel.
#pragma once

#include <cstdint>

#include "tool/handle.h"

namespace html {

class element;

class event_scroll {
 public:
  event_scroll(html::element* t, uint32_t word, int32_t position, bool is_vertical, int32_t source, uint32_t detail)
      : target(t), code_word(word), pos(position), vertical(is_vertical ? 1 : 0), source_kind(source),
        source_detail(detail) {}
  // The scroll command (SCROLL_POS 6, animation start 11, animation end 12, ...).
  uint32_t code() const { return code_word & 0xFFF; }
  bool is_vertical() const { return vertical != 0; }

  html::element* target;
  uint32_t code_word;
  int32_t pos;
  uint32_t vertical;
  int32_t source_kind;
  uint32_t source_detail;
};

}  // namespace html
