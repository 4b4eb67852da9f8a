// Bisection over a block's stacked layout children by their hit boxes.
#include "html/layout/block_child_search.h"

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/element_extents.h"

namespace html {

bool in_normal_flow(html::view* v, html::element* child) {
  // A popup's or airborne element's box is not where the flow placed it.
  if (!child || (child->state & state_popup) || child->rare().positioned_ctx) return false;
  const html::style& s = *child->style(v, nullptr, 1);
  return child->is_displayed(v) && s.float_value() == float_none && enum_value(s.position) == position_static;
}

child_search first_child_reaching(html::view* v, const layout_list& children, int32_t y) {
  child_search out;
  int count = int(children.size());
  int lo = 0, hi = count - 1;
  while (lo < count && !in_normal_flow(v, children[lo])) ++lo;
  while (hi >= lo && !in_normal_flow(v, children[hi])) --hi;
  if (lo > hi) return out;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int p = mid;
    while (p >= lo && !in_normal_flow(v, children[p])) --p;
    if (p < lo) {
      p = mid + 1;
      while (p <= hi && !in_normal_flow(v, children[p])) ++p;
      if (p > hi) break;
    }
    gool::geom::rect_t<int> hb = hit_box(v, children[p], 1);
    if (hb.bottom < y) {
      lo = p + 1;
    } else {
      if (hb.top <= y) out.under = children[p];
      hi = p - 1;
    }
  }
  out.index = lo < count ? lo : -1;
  return out;
}

}  // namespace html
