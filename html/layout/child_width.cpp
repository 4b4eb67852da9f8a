// The used width of a child inside an available size and its box metrics: margins, borders and
// paddings of both axes into the layout data (outer or inner by box-sizing), the width from its
// style, intrinsic widths computed only when needed, min-width and max-width (the minimum wins),
// and the available width shared among the seven parts by their "*" weights.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/airborn_ctx.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/flex_distributor.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"
#include "tool/mul_div.h"

namespace html {

namespace {

using L = length_value;
using layout_px::not_set;

int16_t to_i16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

// A side length in pixels, at least its minimum part; its maximum part (or "not set") to `limit`.
int32_t bounded(html::view* v, html::element* e, const L& l, int32_t base, bool use_minimum, int32_t& limit) {
  // Side lengths of both axes convert as widths; the vertical ones get a base of 0.
  auto px = [&](const L& x) { return layout_px::width(v, e, x, base); };
  int32_t value = layout_px::zero_if_unset(px(l));
  if (use_minimum && l.has_min()) value = std::max(value, layout_px::zero_if_unset(px(l.min_part())));
  limit = l.has_max() ? px(l.max_part()) : not_set;
  return value;
}

// The style's border width of a side: 0 without a border style, medium without a width.
L border_length(const html::style& s, int side) {
  if (enum_value(s.border_styles[side]) == 0) return L();
  return s.border_widths[side].is_set() ? s.border_widths[side] : L::make_keyword(L::kw_medium);
}

// Metrics of one axis: sides (0, 2) or (1, 3).
box_limits axis_metrics(html::view* v, html::element* e, int start, int end, int32_t base) {
  box_limits limits;
  const html::style& s = *e->style(v, nullptr, 1);
  html::layout_data& d = *e->ldata;
  if (d.is_shared_default()) return limits;
  bool vertical = start == 1;
  int sides[2] = {start, end};
  for (int k = 0; k < 2; ++k) {
    int side = sides[k];
    d.margin[side] = bounded(v, e, s.margin[side], base, !vertical, limits.at[box_limits::margin_start + k]);
    int32_t sizing = s.effective_box_sizing(side);
    int32_t padding_limit = not_set;
    int32_t padding = bounded(v, e, s.padding[side], base, !vertical, padding_limit);
    bool outer_padding = sizing == 0;
    d.outer_padding[side] = outer_padding ? padding : 0;
    d.inner_padding[side] = outer_padding ? 0 : padding;
    limits.at[box_limits::outer_padding_start + k] = outer_padding ? padding_limit : 0;
    limits.at[box_limits::inner_padding_start + k] = outer_padding ? 0 : padding_limit;
    int32_t border_limit = not_set;
    int32_t border = bounded(v, e, border_length(s, side), base, false, border_limit);
    bool outer_border = sizing < 2;
    d.outer_border[side] = to_i16(outer_border ? border : 0);
    d.inner_border[side] = to_i16(outer_border ? 0 : border);
    limits.at[box_limits::outer_border_start + k] = outer_border ? border_limit : 0;
    limits.at[box_limits::inner_border_start + k] = outer_border ? 0 : border_limit;
  }
  return limits;
}

}  // namespace

box_limits element_class::horizontal_metrics(html::element* self, html::view* v, gool::geom::point_t<int> available) const {
  html::ensure_styled(self, v);
  return axis_metrics(v, self, 0, 2, available.x);
}

box_limits element_class::vertical_metrics(html::element* self, html::view* v, gool::geom::point_t<int>) const {
  html::ensure_styled(self, v);
  return axis_metrics(v, self, 1, 3, 0);  // vertical percentages resolve against 0
}

bool element::try_behavior_auto_width(html::view* v, html::element* e, int32_t& out) {
  int32_t w = e->behavior_auto_width(v);
  if (w == not_set) return false;
  out = layout_px::size_or_zero(w);
  return true;
}

bool element::try_behavior_auto_height(html::view* v, html::element* e, int32_t& out) {
  int32_t h = e->behavior_auto_height(v);
  if (h == not_set) return false;
  out = layout_px::size_or_zero(h);
  return true;
}

namespace {

// One round of the width resolution; `marked` is set when an intrinsic width was needed but not
// yet computed and `compute` is clear.
struct width_round {
  html::view* v;
  html::element* e;
  const html::style& s;
  gool::geom::point_t<int> available;
  bool compute;
  bool marked = false;

  bool intrinsic_known() const { return e->ldata->min_content_width != not_set; }
  int32_t min_content() {
    if (!compute && !intrinsic_known()) {
      marked = true;
      return 0;
    }
    return e->min_width_contribution(v, available.x);
  }
  int32_t max_content() {
    if (!compute && !intrinsic_known()) {
      marked = true;
      return 0;
    }
    // A percentage of a zero available width counts as no width at all.
    bool unsized = s.width.unit() == L::percent && available.x == 0;
    int32_t capped = e->capped_width(v, unsized);
    return capped != not_set ? capped : e->max_content_width(v);
  }
};

struct width_result {
  int32_t width = 0, minimum = 0, maximum = not_set, weight = 0;
};

int64_t outer_sides(const html::layout_data& d) {
  return int64_t(d.margin[0]) + d.margin[2] + d.outer_border[0] + d.outer_border[2] + d.outer_padding[0] +
         d.outer_padding[2];
}

width_result resolve_width(width_round& r) {
  const html::style& s = r.s;
  const html::layout_data& d = *r.e->ldata;
  width_result w;
  w.weight = layout_px::flex_weight(s.width);
  int32_t room = tool::saturate_i32(int64_t(r.available.x) - outer_sides(d));
  int32_t display = enum_value(s.display), position = enum_value(s.position);
  bool floated = s.float_value() != float_none;
  const L& width = s.width;
  const airborn_ctx* airborn = r.e->rare().positioned_ctx;
  auto shrink_wrap = [&] {
    w.width = r.max_content();
    w.maximum = std::max(w.width, room);
  };
  if (airborn && airborn->width != not_set) {
    w.width = layout_px::size_or_zero(airborn->width);
  } else if (layout_px::is_keyword(width, L::kw_min_content)) {
    w.width = r.min_content();
  } else if (layout_px::is_keyword(width, L::kw_max_content)) {
    w.width = r.max_content();
  } else if (layout_px::is_flex(width)) {
    if (floated) w.maximum = tool::saturate_i32(int64_t(r.max_content()) - outer_sides(d));
    w.width = 0;
  } else if (width.unit() == L::percent && r.available.x != 0) {
    w.width = layout_px::zero_if_unset(layout_px::width(r.v, r.e, width, r.available.x));
  } else if (width.is_set() && !width.is_auto() && width.unit() != L::percent) {
    w.width = layout_px::zero_if_unset(layout_px::width(r.v, r.e, width, 0));
  } else {
    int32_t behaviour = 0;
    if (width.is_auto() && element::try_behavior_auto_width(r.v, r.e, behaviour)) {
      if (display == display_block || display == display_list_item)
        w = {0, 0, behaviour, 1000};
      else
        w.width = behaviour;
    } else if (!floated && position <= position_relative && display != display_inline_block) {
      int32_t sides = tool::saturate_i32(int64_t(d.outer_border[0]) + d.outer_border[2] + d.outer_padding[0] +
                                         d.outer_padding[2]);
      if (display == display_block || display == display_list_item)
        w = {0, 0, not_set, 1000};
      else if (display == display_table)
        w = {0, r.min_content(), r.max_content(), 1000};
      else if (display == display_table_cell)
        w = {0, r.min_content(), std::min(r.max_content(), tool::saturate_i32(int64_t(r.available.x) - sides)), 1000};
      else
        w.width = 0;
    } else {
      shrink_wrap();
    }
  }
  return w;
}

// min-width and max-width over the resolved width; the minimum wins over the maximum.
int32_t clamp_width(width_round& r, width_result& w) {
  const html::style& s = r.s;
  const html::layout_data& d = *r.e->ldata;
  int32_t room = tool::saturate_i32(int64_t(r.available.x) - outer_sides(d));
  bool floated = s.float_value() != float_none;
  int32_t behaviour = 0;
  const L& lo = s.min_width;
  if (lo.is_auto())
    w.minimum = element::try_behavior_auto_width(r.v, r.e, behaviour) ? behaviour : r.min_content();
  else if (layout_px::is_keyword(lo, L::kw_min_content))
    w.minimum = r.min_content();
  else if (layout_px::is_keyword(lo, L::kw_max_content))
    w.minimum = r.max_content();
  else if (lo.unit() == L::percent)
    w.minimum = r.available.x != 0 ? layout_px::zero_if_unset(layout_px::width(r.v, r.e, lo, r.available.x)) : w.minimum;
  else if (lo.is_set())
    w.minimum = layout_px::zero_if_unset(layout_px::width(r.v, r.e, lo, r.available.x));
  else if (enum_value(s.overflow_x) == overflow_none)
    w.minimum = r.min_content();

  const L& hi = s.max_width;
  if (hi.is_auto()) {
    if (element::try_behavior_auto_width(r.v, r.e, behaviour))
      w.maximum = behaviour;
    else if (enum_value(s.display) == display_table)
      w.maximum = r.max_content();
    else if (!floated && !layout_px::is_flex(s.margin[0]) && !layout_px::is_flex(s.margin[2]))
      w.maximum = room;
    else
      w.maximum = r.max_content();
  } else if (layout_px::is_keyword(hi, L::kw_max_content)) {
    w.maximum = r.max_content();
  } else if (layout_px::is_keyword(hi, L::kw_min_content)) {
    w.maximum = r.min_content();
  } else if (hi.unit() == L::percent) {
    if (r.available.x != 0) w.maximum = layout_px::width(r.v, r.e, hi, r.available.x);
  } else if (hi.is_set()) {
    w.maximum = layout_px::width(r.v, r.e, hi, r.available.x);  // outside i32: not set
  } else if (floated) {
    w.maximum = std::min(std::max(r.max_content(), w.width), room);
  }
  int32_t maximum = w.maximum == not_set ? layout_px::no_limit : w.maximum;
  return w.minimum < maximum ? std::clamp(w.width, w.minimum, maximum) : w.minimum;
}

// Shares the available width among margins, outer borders, outer paddings and the width by their
// "*" weights; the side parts take part only inside block, vertical and stack containers.
int32_t share_available(html::view* v, html::element* e, const html::style& s, const box_limits& limits,
                        int32_t available, int32_t width, const width_result& w) {
  html::layout_data& d = *e->ldata;
  html::element* parent = e->layout_parent(v);
  int parent_kind = parent ? parent->layout_kind() : -1;
  bool sides_flex = parent_kind == 0 || parent_kind == 1 || parent_kind == 9;
  bool content_box = s.effective_box_sizing(0) == 0;
  struct part {
    int32_t base, limit, weight;
  };
  auto side = [&](int32_t base, int limit_index, const L& l) {
    return sides_flex ? part{base, limits.at[limit_index], layout_px::flex_weight(l)} : part{base, not_set, 0};
  };
  L no_length;
  part parts[7] = {
      side(d.margin[0], box_limits::margin_start, s.margin[0]),
      side(d.outer_border[0], box_limits::outer_border_start, border_length(s, 0)),
      side(d.outer_padding[0], box_limits::outer_padding_start, content_box ? s.padding[0] : no_length),
      {width, w.maximum, w.weight},
      side(d.outer_padding[2], box_limits::outer_padding_start + 1, content_box ? s.padding[2] : no_length),
      side(d.outer_border[2], box_limits::outer_border_start + 1, border_length(s, 2)),
      side(d.margin[2], box_limits::margin_start + 1, s.margin[2]),
  };
  int64_t weights = 0;
  for (const part& p : parts) weights += p.weight;
  if (weights <= 0) return width;
  html::flex_distributor shares(7);
  for (const part& p : parts) shares.add(p.base, p.limit, p.weight);
  shares.distribute(available, false);
  d.margin[0] = shares.value(0);
  d.outer_border[0] = to_i16(shares.value(1));
  d.outer_padding[0] = shares.value(2);
  d.outer_padding[2] = shares.value(4);
  d.outer_border[2] = to_i16(shares.value(5));
  d.margin[2] = shares.value(6);
  return shares.value(3);
}

}  // namespace

int32_t element::compute_used_width(html::view* v, html::element* child, html::style* child_style,
                                    gool::geom::point_t<int>& available) {
  tool::handle<html::element> hold(child);
  html::ensure_styled(child, v);
  if (child->ldata->is_shared_default()) return 0;
  // Held for the call: measuring intrinsic widths may restyle the element.
  tool::handle<html::style> hold_style(child_style ? child_style : child->style(v, nullptr, 1));
  const html::style& s = *hold_style;
  box_limits limits = child->horizontal_metrics(v, available);
  child->vertical_metrics(v, available);
  if (enum_value(s.position) == position_fixed)
    if (html::document* d = child->document()) available = d->size();
  html::layout_data& d = *child->ldata;
  int32_t previous_width = d.width;
  width_round round{v, child, s, available, false};
  width_result w = resolve_width(round);
  int32_t width = clamp_width(round, w);
  if (round.marked) {
    // Intrinsic widths were needed: measure at the width found so far, then resolve again.
    d.width = w.width;
    width_round again{v, child, s, available, true};
    w = resolve_width(again);
    width = clamp_width(again, w);
    d.width = previous_width;
  }
  int32_t display = enum_value(s.display);
  html::element* parent = child->layout_parent(v);
  if ((display == display_inline || display == display_inline_block) && parent && parent->layout_kind() == 10)
    return width;
  width = share_available(v, child, s, limits, available.x, width, w);
  if (s.transform_list) {
    // The transform follows the new size: drop the cached matrix and make it again.
    d.transform = nullptr;
    gool::affine m;
    child->transform_matrix(v, m);
  }
  return width;
}

}  // namespace html
