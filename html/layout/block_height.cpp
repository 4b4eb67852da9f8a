// The full height pass of a block: the children's vertical parts (gaps, borders, paddings,
// heights) and the container's inner insets become one spring list shared over the client
// height; the column is aligned inside the box, and each gap is stored on both neighbours.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/flex_distributor.h"
#include "html/layout/layout_pixels.h"

namespace html {

namespace {

using layout_px::not_set;
using layout_px::zero_if_unset;

using block_pass::sat;
using block_pass::sat16;
using block_pass::used;

// Does the child take part in the vertical distribution?
bool takes_part(html::element* c, html::view* v) {
  const html::style& s = used(c, v);
  if (!is_set(s.display) || s.display == display_none) return false;
  int32_t vis = enum_value(s.visibility);
  if (vis == visibility_none || vis == visibility_collapse) return false;
  if (c->is_positioned(v) || enum_value(s.position) >= position_absolute) return false;
  return !((c->state & state_popup) && c->parent());
}

// The weight of a side's border (when it has a style) or padding.
int32_t border_weight(const html::style& s, int side) {
  return enum_value(s.border_styles[side]) ? layout_px::flex_weight(s.border_widths[side]) : 0;
}
int32_t padding_weight(const html::style& s, int side) { return layout_px::flex_weight(s.padding[side]); }

bool scrolls_or_none(int32_t overflow) {
  if (!is_set(overflow)) return false;
  return overflow == overflow_none || (overflow >= overflow_scroll && overflow <= overflow_scroll_indicator);
}

}  // namespace

int block_class::height_pass(html::view* v, html::element* self, int h) {
  auto* d = dynamic_cast<html::block_layout_data*>(self ? self->ldata.ptr() : nullptr);
  if (!d) return 0;
  const html::style& s = used(self, v);
  if (d->height != h) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->height = h;
  gool::geom::rect_t<int> client = self->client_rect(v);
  int32_t client_h = client.height();
  // The client height the children were last distributed for is the cache key.
  if (d->list.is_empty()) {
    d->client_height = client_h;
    return d->width;
  }
  if (d->min_content_height != not_set && d->max_content_height != not_set && d->client_height == client_h)
    return d->width;
  d->client_height = client_h;

  tool::array<html::element*> parts;
  for (tool::handle<html::element>& c : d->list)
    if (c && takes_part(c, v)) parts.push(c.ptr());

  // Items: the container's inner top border and padding, six per child (gap, border, padding,
  // height, padding, border), the gap below the last, the inner bottom padding and border.
  html::flex_distributor springs(int(parts.size()) * 6 + 5);
  const bool border_box = s.effective_box_sizing(1) >= 2;
  springs.add(d->inner_border[1], not_set, border_box ? border_weight(s, 1) : 0);
  springs.add(d->inner_padding[1], not_set, s.effective_box_sizing(1) >= 1 ? padding_weight(s, 1) : 0);
  html::element* previous = nullptr;
  for (html::element* c : parts) {
    const html::style& cs = used(c, v);
    // Held: measuring the child may restyle it and give it new layout data.
    tool::handle<html::layout_data> held(c->ldata);
    html::layout_data& cd = *held;
    int32_t gap = 0, gap_flex = 0;
    gap_between(v, self, previous, c, gap, gap_flex);
    springs.add(gap, not_set, gap_flex);
    springs.add(cd.outer_border[1], not_set, cs.effective_box_sizing(1) < 2 ? border_weight(cs, 1) : 0);
    springs.add(cd.outer_padding[1], not_set, cs.effective_box_sizing(1) == 0 ? padding_weight(cs, 1) : 0);
    int32_t base = zero_if_unset(c->used_height_in(v, h));
    int32_t max = c->used_max_height(v);
    springs.add(base, max == layout_px::no_limit ? not_set : max, layout_px::flex_weight(cs.height));
    springs.add(cd.outer_padding[3], not_set, cs.effective_box_sizing(3) == 0 ? padding_weight(cs, 3) : 0);
    springs.add(cd.outer_border[3], not_set, cs.effective_box_sizing(3) < 2 ? border_weight(cs, 3) : 0);
    previous = c;
  }
  int32_t gap = 0, gap_flex = 0;
  if (previous) gap_between(v, self, previous, nullptr, gap, gap_flex);
  springs.add(gap, not_set, gap_flex);
  springs.add(d->inner_padding[3], not_set, s.effective_box_sizing(3) >= 1 ? padding_weight(s, 3) : 0);
  springs.add(d->inner_border[3], not_set, s.effective_box_sizing(3) >= 2 ? border_weight(s, 3) : 0);

  int64_t used_space = springs.distribute(client_h, true);
  int64_t free = std::min<int64_t>(springs.remaining(),
                                   int64_t(h) - std::max<int64_t>(used_space, zero_if_unset(d->min_content_height)));
  if (free < 0 && scrolls_or_none(s.overflow_y)) free = 0;
  int align = s.content_vertical_alignment();
  int32_t display = enum_value(s.display);
  if (display == display_inline || display == display_inline_block) align = 1;
  int64_t offset = align == 2 ? free / 2 : align == 3 ? free : 0;

  int k = 0;
  d->inner_border[1] = sat16(springs.value(k++));
  d->inner_padding[1] = springs.value(k++);
  int64_t y = offset + d->inner_border[1] + d->inner_padding[1];
  for (html::element* c : parts) {
    html::layout_data& cd = *c->ldata;
    int32_t g = springs.value(k), bt = springs.value(k + 1), pt = springs.value(k + 2), ht = springs.value(k + 3);
    int32_t pb = springs.value(k + 4), bb = springs.value(k + 5);
    k += 6;
    cd.margin[1] = g;
    cd.outer_border[1] = sat16(bt);
    cd.outer_padding[1] = pt;
    int64_t content_y = y + g + bt + pt;
    cd.y = sat(content_y);
    c->set_height(v, ht);
    html::layout_data& after = *c->ldata;
    y = content_y + after.height + pb + bb;
    after.outer_padding[3] = pb;
    after.outer_border[3] = sat16(bb);
    after.margin[3] = springs.value(k);  // the gap below, counted once
  }
  ++k;
  d->inner_padding[3] = springs.value(k++);
  d->inner_border[3] = sat16(springs.value(k));
  return d->width;
}

}  // namespace html
