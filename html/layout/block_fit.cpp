// Fitting one child into a box of a given width or height: its margins, borders, paddings and
// size become a spring list shared over the room (partial sharing), the parts are stored, the
// cached pass runs with the size, and the child is aligned in what is left.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/box_limits.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/flex_distributor.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"

namespace html {

namespace {

using layout_px::not_set;
using layout_px::zero_if_unset;

using block_pass::sat;
using block_pass::sat16;

int32_t limit_of(int32_t l) { return l == layout_px::no_limit ? not_set : l; }

// The reference size of a child: its parent's laid-out size, else the view's size.
gool::geom::point_t<int> reference_size(html::view* v, html::element* child) {
  html::element* p = child->owner_or_parent();
  html::layout_data* pd = p ? p->ldata.ptr() : nullptr;
  if (pd && !pd->is_shared_default()) return {pd->width, pd->height};
  return v ? v->viewport_size() : gool::geom::point_t<int>();
}

// One axis of the fit: start side s0, end side s1.
struct axis_fit {
  bool vertical;
  int s0, s1;
};

int32_t fit_axis(html::view* v, html::element* child, int32_t room, bool with_margins, int32_t alignment, int32_t baseline,
                 const axis_fit& ax) {
  const html::style& s = *child->style(v, nullptr, 1);
  gool::geom::point_t<int> ref = reference_size(v, child);
  html::box_limits lim = ax.vertical ? child->vertical_metrics(v, ref) : child->horizontal_metrics(v, ref);
  html::layout_data* d = child->ldata.ptr();
  if (!d || d->is_shared_default()) return 0;
  const length_value& size = ax.vertical ? s.height : s.width;
  const bool flexible = layout_px::is_flex(size);
  int32_t base, max;
  if (ax.vertical) {
    base = flexible ? child->used_min_height(v) : child->used_height_in(v, room);
    max = child->used_max_height(v);
  } else {
    // An automatic width fills the room as in the flow; a flexible one starts at its minimum.
    gool::geom::point_t<int> avail{room, ref.y};
    html::style* cs = child->style(v, nullptr, 1);
    base = flexible ? child->used_min_width(v) : html::element::compute_used_width(v, child, cs, avail);
    max = child->used_max_width(v);
  }
  const bool content_box = s.effective_box_sizing(ax.s1) == 0;

  html::flex_distributor springs(7);
  if (with_margins)
    springs.add(d->margin[ax.s0], limit_of(lim.at[box_limits::margin_start]), layout_px::flex_weight(s.margin[ax.s0]));
  springs.add(d->outer_border[ax.s0], limit_of(lim.at[box_limits::outer_border_start]), 0);
  springs.add(d->outer_padding[ax.s0], limit_of(lim.at[box_limits::outer_padding_start]),
              s.effective_box_sizing(ax.s0) == 0 ? layout_px::flex_weight(s.padding[ax.s0]) : 0);
  springs.add(zero_if_unset(base), limit_of(max), layout_px::flex_weight(size));
  springs.add(content_box ? d->outer_padding[ax.s1] : 0, limit_of(lim.at[box_limits::outer_padding_start + 1]),
              content_box ? layout_px::flex_weight(s.padding[ax.s1]) : 0);
  springs.add(d->outer_border[ax.s1], limit_of(lim.at[box_limits::outer_border_start + 1]), 0);
  if (with_margins)
    springs.add(d->margin[ax.s1], limit_of(lim.at[box_limits::margin_start + 1]), layout_px::flex_weight(s.margin[ax.s1]));
  springs.distribute(room, true);

  int k = 0;
  int32_t m0 = with_margins ? springs.value(k++) : 0;
  int32_t b0 = springs.value(k++), p0 = springs.value(k++), content = springs.value(k++);
  int32_t p1 = springs.value(k++), b1 = springs.value(k++);
  int32_t m1 = with_margins ? springs.value(k++) : 0;
  if (with_margins) d->margin[ax.s0] = m0, d->margin[ax.s1] = m1;
  d->outer_border[ax.s0] = sat16(b0), d->outer_border[ax.s1] = sat16(b1);
  d->outer_padding[ax.s0] = p0;
  if (content_box) d->outer_padding[ax.s1] = p1;
  int64_t lead = int64_t(m0) + b0 + p0;
  int64_t pos = lead;
  if (ax.vertical)
    child->set_height(v, content);
  else
    child->set_width(v, content);
  d = child->ldata.ptr();

  int64_t total = int64_t(content) + m0 + b0 + p0 + p1 + b1 + m1;
  bool weighted = springs.total_weight() != 0;
  int64_t unassigned = springs.remaining();
  if (alignment == 2)
    pos = weighted ? pos + unassigned / 2 : lead + (int64_t(room) - total) / 2;
  else if (alignment == 3)
    pos = weighted ? pos + unassigned : lead + int64_t(room) - total;
  else if (alignment == 6 && ax.vertical && baseline != not_set &&
           (unassigned > 0 || layout_px::flex_weight(size) < 100)) {
    int above = 0, below = 0, height = 0;
    child->inline_box_metrics(v, above, below, height);
    pos += int64_t(baseline) - above;
  }
  if (ax.vertical)
    d->y = sat(pos);
  else
    d->x = sat(pos);
  return content;
}

}  // namespace

void block_class::fit_child_width(html::view* v, html::element* child, int32_t width, bool with_margins, int32_t alignment) {
  if (!child) return;
  fit_axis(v, child, width, with_margins, alignment, not_set, {false, 0, 2});
}

void block_class::fit_child_height(html::view* v, html::element* child, int32_t height, bool with_margins,
                                   int32_t alignment, int32_t baseline) {
  if (!child) return;
  fit_axis(v, child, height, with_margins, alignment, baseline, {true, 1, 3});
}

}  // namespace html
