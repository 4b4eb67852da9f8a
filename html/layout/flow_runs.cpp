// The margin-box union of a run's children, shared by the wrapping row and the wrapping column.
#include "html/layout/flow_runs.h"

#include "html/dom/layout_data.h"
#include "html/layout/block_pass_access.h"

namespace html::flow_runs {

using block_pass::sat;

bool margin_union(html::view* v, const html::element_list& cells, bool vertical, int32_t& lo, int32_t& hi) {
  if (!v) return false;
  lo = 0, hi = -1;
  bool any = false;
  for (const tool::handle<html::element>& c : cells) {
    if (!c) continue;
    gool::geom::rect_t<int> r = c->border_box(v, 1);
    const html::layout_data* d = c->ldata.ptr();
    int32_t a = vertical ? sat(int64_t(r.top) - d->margin[1]) : sat(int64_t(r.left) - d->margin[0]);
    int32_t b = vertical ? sat(int64_t(r.bottom) + d->margin[3]) : sat(int64_t(r.right) + d->margin[2]);
    lo = any ? std::min(lo, a) : a;
    hi = any ? std::max(hi, b) : b;
    any = true;
  }
  return true;
}

}  // namespace html::flow_runs
