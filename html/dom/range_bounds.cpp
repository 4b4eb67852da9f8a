// The bounding rectangle of a range: a forward walk over the range's positions, each caret stop's
// glyph box moved from its text block's coordinates to the view's.
#include "html/dom/range_bounds.h"

#include "gool/rect_ops.h"
#include "html/dom/element.h"
#include "html/dom/range_iterator.h"
#include "html/layout/caret_metrics.h"
#include "tool/mul_div.h"

namespace html::range {

gool::geom::rect_t<int> bounding_rect(html::view* v, bookmark a, bookmark b) {
  gool::geom::rect_t<int> out;
  if (a > b) bookmark::swap(a, b);
  html::range_iterator it(a, b, true);
  for (bookmark p; it.next(p);) {
    if (!p.is_live() || !p.node->is_caret_stop_forward(v, p)) continue;
    html::caret_metrics m;
    if (!p.caret_metrics(v, m, true) || !m.element) continue;
    const gool::geom::point_t<int> at = m.element->view_position(v), scroll = m.element->scroll_position();
    const gool::geom::rect_t<int> glyph{m.box_left, m.box_top, m.box_right, m.box_bottom};
    out = gool::geom::united(out, gool::geom::moved_saturated(glyph, {tool::saturate_i32(int64_t(at.x) - scroll.x),
                                                                     tool::saturate_i32(int64_t(at.y) - scroll.y)}));
  }
  return out;
}

}  // namespace html::range
