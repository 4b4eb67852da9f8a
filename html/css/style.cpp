// html::style: the shared empty record and the box-length rules of borders and paddings.
#include "html/css/style.h"

namespace html {

style* style::shared_empty() {
  static style* const empty = [] {
    auto* s = new style();
    s->pin_for_process();  // every unstyled element points here: not counted
    return s;
  }();
  return empty;
}

int32_t style::effective_box_sizing(int side) const {
  if (is_set(box_sizing)) return box_sizing;
  int32_t overflow = enum_value(side == 0 || side == 2 ? overflow_x : overflow_y);
  return overflow >= overflow_scroll && overflow <= overflow_scroll_indicator ? 1 : 0;
}

length_value style::border_width(int side) const {
  if (side < 0 || side > 3 || enum_value(border_styles[side]) == 0) return length_value::make(0, length_value::ppx);
  if (effective_box_sizing(side) >= 2) return length_value::make(0, length_value::ppx);
  if (!border_widths[side].is_set()) return length_value::make_keyword(length_value::kw_medium);
  return border_widths[side];
}

length_value style::padding_width(int side) const {
  if (side < 0 || side > 3 || effective_box_sizing(side) >= 2) return length_value::make(0, length_value::ppx);
  return padding[side];
}

}  // namespace html
