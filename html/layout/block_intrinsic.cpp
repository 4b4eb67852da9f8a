// A block's intrinsic widths: the widest minimum and maximum contributions of its in-flow and
// floated children (and of the floats of its context), plus the insets inside its used size;
// the widest width its floats need; and the block's first baseline.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"
#include "tool/scoped_push.h"

namespace html {

namespace {

using block_pass::own_data;
using block_pass::sat;
using block_pass::skipped;
using block_pass::used;
using layout_px::not_set;
using layout_px::zero_if_unset;

// A float's minimum extent: its minimum contribution with no containing width and its margins,
// borders and paddings.
int64_t float_minimum(html::view* v, html::element* f) {
  return int64_t(zero_if_unset(f->min_width_contribution(v, not_set))) + f->outer_insets_x(v);
}

}  // namespace

void block_class::intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const {
  html::layout_data* d = own_data(self);
  if (!d) return;
  if (d->min_content_width != not_set && d->max_content_width != not_set) {
    min_width = d->min_content_width;
    max_width = d->max_content_width;
    return;
  }
  d->min_content_height = d->max_content_height = not_set;

  html::element* root = v ? (html::floats_ctx::owns_floats(v, self) ? self : v->float_root.ptr()) : nullptr;
  tool::handle<html::element> no_slot;
  tool::scoped_push<html::element> float_root_guard(v ? v->float_root : no_slot, root);

  int64_t lo = 0, hi = 0;
  const tool::array<tool::handle<html::element>>* list = d->layout_children();
  size_t count = list ? list->size() : 0;
  for (size_t i = 0; list && i < list->size(); ++i) {
    tool::handle<html::element> c = (*list)[i];
    if (!c) continue;
    html::ensure_styled(c, v);
    if (list->size() != count) {  // a child re-grouped the list: start again
      count = list->size();
      lo = hi = 0;
      i = size_t(-1);
      continue;
    }
    html::style& cs = *c->style(v, nullptr, 1);
    if (skipped(cs)) continue;
    if (!(d = own_data(self))) return;
    gool::geom::point_t<int> avail{d->width, d->height};
    html::element::compute_used_width(v, c, &cs, avail);
    if (c->is_positioned(v) || enum_value(cs.position) >= position_absolute) continue;
    int64_t extras = c->outer_insets_x(v);
    lo = std::max(lo, int64_t(zero_if_unset(c->min_width_contribution(v, not_set))) + extras);
    int32_t w = c->capped_width(v);
    if (w == not_set) w = c->max_content_width(v);
    hi = std::max(hi, int64_t(zero_if_unset(w)) + extras);
    if (list->size() != count) {
      count = list->size();
      lo = hi = 0;
      i = size_t(-1);
    }
  }
  if (html::floats_ctx* ctx = html::floats_ctx::of(self, false)) {
    for (auto* fl : {&ctx->left, &ctx->right})
      for (tool::handle<html::element>& f : *fl)
        if (f) lo = std::max(lo, float_minimum(v, f));
    hi = std::max<int64_t>(hi, ctx->max_float_width(v));
  }
  hi = std::max(hi, lo);

  if (!(d = own_data(self))) return;
  const html::style& s = used(self, v);
  if (s.effective_box_sizing(0) != 0 || s.effective_box_sizing(1) != 0) {
    // The insets inside the used size count in both widths.
    html::element* parent = self->owner_or_parent();
    html::layout_data* pd = own_data(parent);
    gool::geom::point_t<int> avail = pd ? gool::geom::point_t<int>{pd->width, pd->height} : v ? v->viewport_size() : gool::geom::point_t<int>();
    self->horizontal_metrics(v, avail);
    self->vertical_metrics(v, avail);
    if (!(d = own_data(self))) return;
    int64_t b = int64_t(d->inner_border[0]) + d->inner_border[2] + d->inner_padding[0] + d->inner_padding[2];
    lo += b;
    hi += b;
  }
  d->min_content_width = min_width = sat(lo);
  d->max_content_width = max_width = sat(hi);
}

}  // namespace html
