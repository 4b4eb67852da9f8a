// A block's first baseline: the bottom of its box when it clips or scrolls vertically, else the
// baseline of its first static or relative, unfloated text block child, else the element's
// default. The distance below the content top is kept in the layout data for the metrics.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/layout_pixels.h"

namespace html {

namespace {

using block_pass::own_data;
using block_pass::sat;
using block_pass::used;
using layout_px::not_set;
using layout_px::zero_if_unset;

// The margin, border and padding above the content (what the flow adds before a child's y).
int64_t top_outer(const html::layout_data* d) {
  return int64_t(d->margin[1]) + d->outer_border[1] + d->outer_padding[1];
}

// Recomputes the stored baseline (below the content top); false when the block has none.
bool update_baseline(html::view* v, html::element* self) {
  auto* d = dynamic_cast<html::block_layout_data*>(own_data(self));
  if (!d) return false;
  d->first_baseline = not_set;
  if (enum_value(used(self, v).overflow_y) >= overflow_hidden) {
    d->first_baseline = zero_if_unset(d->height);
    return true;
  }
  int64_t found = 0;
  bool any = false;
  self->visit_layout_children([&](html::element* c) {
    const html::style& cs = used(c, v);
    if (enum_value(cs.position) > position_relative || c->float_side(v) != 0 || !c->is_text_block()) return false;
    const html::layout_data* cd = own_data(c);
    if (!cd) return false;
    // The child's baseline below its own content top, placed at the child's y.
    found = int64_t(cd->y) + (int64_t(c->baseline(v)) - top_outer(cd));
    return any = true;
  });
  if (!any) return false;
  if ((d = dynamic_cast<html::block_layout_data*>(own_data(self)))) d->first_baseline = sat(found);
  return d != nullptr;
}

}  // namespace

float block_class::baseline(html::element* self, html::view* v) const {
  if (!update_baseline(v, self)) return element_class::baseline(self, v);
  auto* d = static_cast<html::block_layout_data*>(own_data(self));
  return float(top_outer(d) + d->first_baseline);
}

void block_class::baseline_metrics(html::element* self, html::view* v, int& ascent, int& descent, int& total) const {
  if (!update_baseline(v, self)) {
    element_class::baseline_metrics(self, v, ascent, descent, total);
    return;
  }
  auto* d = static_cast<html::block_layout_data*>(own_data(self));
  html::element::sides i = self->outer_insets();
  int64_t all = int64_t(zero_if_unset(d->height)) + i.at[1] + i.at[3];
  int64_t above = int64_t(std::max(d->first_baseline, 0)) + i.at[1];
  total = sat(all);
  ascent = sat(above);
  descent = sat(all - above);
}

}  // namespace html
