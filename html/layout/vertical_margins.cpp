// Vertical margins between block children: two adjoining margins collapse into one gap (the
// largest positive less the largest negative magnitude), margins cross a container's edge where
// no border, padding or other barrier separates it from its first or last in-flow child, "*"
// margins carry a weight instead, `auto` between siblings counts 12pt, and border-spacing-y is a
// floor. BODY and documents keep their children's margins inside.
#include <algorithm>

#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"

namespace html {

namespace {

using L = length_value;

// The running collapse of a set of margins: the largest positive and the largest negative
// magnitude; collapsing is associative, so a chain folds in any order.
struct collapse {
  int32_t positive = 0;
  int32_t negative = 0;
  void add(int32_t m) {
    if (m > 0) positive = std::max(positive, m);
    if (m < 0) negative = std::max(negative, -m);
  }
  int32_t value() const { return positive - negative; }
};

const html::style& used(html::element* e, html::view* v) {
  html::style* s = e->style(v, nullptr, 1);
  return s ? *s : *html::style::shared_empty();
}

// Margins resolve on the vertical axis with no percentage base.
int32_t margin_pixels(html::view* v, html::element* e, const L& l) {
  return layout_px::zero_if_unset(layout_px::height(v, e, l));
}

bool keeps_children_margins(html::element* e) { return e->tag_id() == tag::t_body || e->is_document(); }

// No border on the side: no border style, or a width that is set and 0 (an unset width is medium).
bool no_border(const html::style& s, int side) {
  if (enum_value(s.border_styles[side]) == 0) return true;
  const L& w = s.border_widths[side];
  return w.is_set() && w.unit() != L::keyword && w.number() == 0;
}

bool zero_padding(html::view* v, html::element* e, const html::style& s, int side) {
  return margin_pixels(v, e, s.padding[side]) == 0;
}

bool clips(const html::style& s) { return enum_value(s.overflow_y) >= overflow_hidden; }

// The tests a container's edge (side 1 top, 3 bottom) passes before a child's margin crosses it.
bool edge_may_be_crossed(html::view* v, html::element* e, int side) {
  if (keeps_children_margins(e)) return false;
  const html::style& s = used(e, v);
  if (clips(s) || s.float_value() != float_none) return false;
  int32_t display = enum_value(s.display);
  if (display != display_block && display != display_list_item) return false;
  if (!no_border(s, side) || !zero_padding(v, e, s, side) || layout_px::is_flex(s.margin[side])) return false;
  if (enum_value(s.position) != position_static || enum_value(s.clear) != 0 || enum_value(s.flow) != 0) return false;
  html::element* parent = e->parent();
  return parent && enum_value(used(parent, v).flow) == 0;
}

bool child_may_leave(html::view* v, html::element* child, int side) {
  const html::style& s = used(child, v);
  if (clips(s) || s.float_value() != float_none) return false;
  if (!no_border(s, side) || !zero_padding(v, child, s, side)) return false;
  if (enum_value(s.position) != position_static || enum_value(s.clear) != 0) return false;
  int32_t flow = enum_value(s.flow);
  return flow == 0 || flow == flow_text;
}

bool in_flow(html::view* v, html::element* e) {
  int t = e->tag_id();
  if (t == tag::t_marker || t == tag::t_shade) return false;
  if (e->is_not_rendered(v)) return false;
  const html::style& s = used(e, v);
  if (s.float_value() != float_none) return false;
  return !e->is_out_of_flow(v);
}

// The collapsed margin of one edge (side 1 top, 3 bottom), walking down the chain of first (last)
// in-flow children without recursion. The walk stops where boxes stop (max_layout_depth): deeper
// elements are never laid out, and a deep chain would otherwise be walked from every level.
void collapsed_margin(html::view* v, html::element* e, int side, int32_t& margin, int32_t& flex) {
  const html::style& own = used(e, v);
  flex = layout_px::flex_weight(own.margin[side]);
  collapse c;
  c.add(margin_pixels(v, e, own.margin[side]));
  int depth = html::layout_depth(e, html::max_layout_depth);
  for (html::element* at = e; !keeps_children_margins(at) && depth < html::max_layout_depth; ++depth) {
    bool top = side == 1;
    html::element* child = top ? block_class::first_in_flow_child(v, at) : block_class::last_in_flow_child(v, at);
    if (!child) break;
    bool joins = top ? block_class::top_margin_joins_first_child(v, at) && block_class::child_top_margin_joins_parent(v, child)
                     : block_class::bottom_margin_joins_last_child(v, at) &&
                           block_class::child_bottom_margin_joins_parent(v, child);
    if (!joins || enum_value(used(at, v).flow) != 0 || enum_value(used(child, v).clear) != 0) break;
    c.add(margin_pixels(v, child, used(child, v).margin[side]));  // the child's weight is dropped
    at = child;
  }
  margin = c.value();
}

int32_t twelve_points(html::view* v, html::element* e) {
  return layout_px::height(v, e, L::make(12, L::pt));
}

}  // namespace

void element::collapsed_margin_top(html::view* v, int32_t& margin, int32_t& flex) {
  collapsed_margin(v, this, 1, margin, flex);
}

void element::collapsed_margin_bottom(html::view* v, int32_t& margin, int32_t& flex) {
  collapsed_margin(v, this, 3, margin, flex);
}

html::element* block_class::first_in_flow_child(html::view* v, html::element* container) {
  html::element* found = nullptr;
  container->visit_layout_children([&](html::element* c) { return in_flow(v, c) ? (found = c, true) : false; });
  return found;
}

html::element* block_class::last_in_flow_child(html::view* v, html::element* container) {
  html::element* found = nullptr;
  container->visit_layout_children_reverse([&](html::element* c) { return in_flow(v, c) ? (found = c, true) : false; });
  return found;
}

bool block_class::top_margin_joins_first_child(html::view* v, html::element* container) {
  return edge_may_be_crossed(v, container, 1);
}

bool block_class::bottom_margin_joins_last_child(html::view* v, html::element* container) {
  return edge_may_be_crossed(v, container, 3);
}

bool block_class::child_top_margin_joins_parent(html::view* v, html::element* child) { return child_may_leave(v, child, 1); }

bool block_class::child_bottom_margin_joins_parent(html::view* v, html::element* child) {
  return child_may_leave(v, child, 3);
}

void block_class::gap_between(html::view* v, html::element* container, html::element* previous, html::element* next,
                              int32_t& gap, int32_t& flex) {
  tool::handle<html::element> hold(container);
  if (!previous && !next) return;
  int32_t previous_margin = 0, previous_flex = 0, next_margin = 0, next_flex = 0;
  if (previous) previous->collapsed_margin_bottom(v, previous_margin, previous_flex);
  if (next) next->collapsed_margin_top(v, next_margin, next_flex);
  flex = std::max(previous_flex, next_flex);
  collapse c;
  c.add(previous_margin);
  c.add(next_margin);
  gap = c.value();
  if (flex == 0) {
    // A margin that went out through the container's edge belongs to the container's own
    // collapsed margin.
    if (!previous && gap > 0 && top_margin_joins_first_child(v, container) && child_top_margin_joins_parent(v, next)) {
      gap = flex = 0;
      return;
    }
    if (!next && gap > 0 && bottom_margin_joins_last_child(v, container) &&
        child_bottom_margin_joins_parent(v, previous)) {
      gap = flex = 0;
      return;
    }
    if (previous && next) {
      if (used(next, v).margin[1].is_auto()) c.add(twelve_points(v, next));
      if (used(previous, v).margin[3].is_auto()) c.add(twelve_points(v, previous));
      gap = c.value();
    }
  }
  const L& spacing = used(container, v).border_spacing_y;
  if (spacing.is_set() && previous && next) {
    int32_t pixels = 0, weight = 0;
    lengths::pixels_or_flex(spacing, v, container, container->size().y, pixels, weight);
    gap = std::max(gap, pixels);
    flex = std::max(flex, weight);
  }
}

}  // namespace html
