// html::caret_metrics: where a caret is drawn for a position — the glyph's leading and far edges,
// the glyph box, the line box, the line index and the caret side — filled by the text flow and the
// elements that answer caret geometry.
#pragma once

#include <cstdint>

#include "tool/handle.h"

namespace html {

class element;

struct caret_metrics {
  float x = 0;      // the leading edge of the glyph in its run's direction
  float x_far = 0;  // its other edge
  int32_t top = 0, bottom = 0;            // the glyph's vertical extent
  int32_t line_top = 0, line_bottom = 0;  // the line box, bottom inclusive
  uint32_t line = 0;
  uint8_t after = 0;
  int32_t box_left = 0, box_top = 0, box_right = -1, box_bottom = -1;  // the glyph box, inclusive
  tool::handle<html::element> element;  // the element answering
  int32_t shape = 0;
  int32_t kind = 0;     // 10 for an element's border-box answer
  uint8_t at_end = 0;   // the position is at the end of its node (border-box answer)
};

}  // namespace html
