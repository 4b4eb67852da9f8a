// html::caret_metrics: where a caret is drawn for a position — the glyph's leading and far edges,
// the glyph box, the line box, the line index and the caret side — filled by the text flow and the
// elements that answer caret geometry.
#pragma once

#include <cstdint>

#include "tool/handle.h"

namespace html {

class element;

// What a caret answer stands for: a place in text (a bar), a place before or after an element box
// laid out in a line (an image, an embedded control: the box fills the answer), or a place before
// or after a box that stands on its own among blocks (a table, a rule: drawn at its corners).
enum caret_kind : int32_t { caret_text = 0, caret_corner = 2, caret_beside_box = 10 };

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
  int32_t kind = caret_text;
  uint8_t at_end = 0;   // the position is at the end of its node (border-box answer)
};

}  // namespace html
