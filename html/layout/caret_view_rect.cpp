// The caret rectangle of a position in view coordinates.
#include "html/layout/caret_view_rect.h"

#include "html/dom/bookmark.h"
#include "html/dom/element.h"
#include "html/layout/caret_metrics.h"
#include "tool/mul_div.h"

namespace html {

bool caret_rect_in_view(html::view* v, const html::bookmark& b, gool::geom::rect_t<int>& out) {
  html::caret_metrics m;
  if (!b.caret_metrics(v, m, false) || !m.element) return false;
  if (m.kind == 10) {
    out = {m.box_left, m.box_top, m.box_right, m.box_bottom};
  } else if (!m.element->caret_rect(v, b, out)) {
    return false;
  }
  gool::geom::point_t<int> at = m.element->view_position(v);
  out = {tool::saturate_i32(int64_t(out.left) + at.x), tool::saturate_i32(int64_t(out.top) + at.y),
         tool::saturate_i32(int64_t(out.right) + at.x), tool::saturate_i32(int64_t(out.bottom) + at.y)};
  return true;
}

}  // namespace html
