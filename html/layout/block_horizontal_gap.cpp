// The collapsed horizontal gap between two neighbours of a row: the end margin of the previous
// child (folded with its last child's where nothing separates them) and the start margin of the
// next collapse into one (largest positive less largest negative magnitude), "*" margins keep
// their weight, and the row's border-spacing-x takes part like a third margin between two
// children. Also which children take part in a row.
#include <algorithm>
#include <cstdlib>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_horizontal.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"

namespace html {

namespace {

using L = length_value;
using block_pass::used;

// The running collapse of margins: the largest positive and the largest negative magnitude.
struct collapse {
  int64_t positive = 0;
  int64_t negative = 0;
  void add(int64_t m) {
    if (m > 0) positive = std::max(positive, m);
    if (m < 0) negative = std::max(negative, -m);
  }
  int32_t value() const { return block_pass::sat(positive - negative); }
};

bool flows_horizontally(int32_t flow) { return flow == kind_horizontal || flow == kind_horizontal_wrap; }

// The side's margin in pixels (no percentage base) and its weight.
void margin_of(html::view* v, html::element* e, int side, int32_t& px, int32_t& weight) {
  const L& m = used(e, v).margin[side];
  px = layout_px::zero_if_unset(layout_px::width(v, e, m, 0));
  weight = layout_px::flex_weight(m);
}

html::element* edge_layout_child(html::element* e, bool last) {
  const auto* list = e->ldata ? e->ldata->layout_children() : nullptr;
  if (!list || list->is_empty()) return nullptr;
  return last ? list->last().ptr() : (*list)[0].ptr();
}

// The margin of the side folded with the margins of the last (first) children down the chain
// while the side collapses and the child does not clear.
void folded_margin(html::view* v, html::element* container, html::element* e, int side, int32_t& px,
                   int32_t& weight) {
  margin_of(v, e, side, px, weight);
  if (!flows_horizontally(enum_value(used(container, v).flow))) return;
  collapse c;
  c.add(px);
  html::element* at = e;
  for (int depth = 0; depth < max_layout_depth; ++depth) {
    html::element* child = edge_layout_child(at, side == 2);
    if (!child || !block_horizontal_class::side_collapses(v, at, side) || enum_value(used(child, v).clear) != 0) break;
    int32_t child_px = 0, child_weight = 0;
    margin_of(v, child, side, child_px, child_weight);  // the folded child's weight is dropped
    c.add(child_px);
    at = child;
  }
  px = c.value();
}

}  // namespace

bool block_horizontal_class::takes_part(html::view* v, html::element* c) {
  if (!c) return false;
  const html::style& s = used(c, v);
  if (block_pass::skipped(s) || enum_value(s.visibility) == visibility_collapse) return false;
  return !c->is_out_of_flow(v) && !c->is_popup();
}

bool block_horizontal_class::side_collapses(html::view* v, html::element* e, int side) {
  const html::style& s = used(e, v);
  int32_t oy = s.overflow_y;
  if (is_set(oy) && oy != overflow_visible && oy != overflow_none) return false;
  if (s.float_value() != float_none) return false;
  int32_t display = enum_value(s.display);
  if (display != display_block && display != display_list_item) return false;
  const L& bw = s.border_widths[side];
  bool no_border = enum_value(s.border_styles[side]) == 0 || (bw.is_set() && bw.unit() != L::keyword && bw.number() == 0);
  if (!no_border) return false;
  if (layout_px::zero_if_unset(layout_px::width(v, e, s.padding_width(side), 0)) != 0) return false;
  if (layout_px::is_flex(s.margin[side])) return false;
  if (enum_value(s.position) != position_static || enum_value(s.clear) != 0) return false;
  return !is_set(s.flow);
}

void block_horizontal_class::horizontal_gap(html::view* v, html::element* container, html::element* previous,
                                            html::element* next, int32_t& pixels, int32_t& weight) {
  int32_t end = 0, end_weight = 0, start = 0, start_weight = 0;
  if (previous) folded_margin(v, container, previous, 2, end, end_weight);
  if (next) folded_margin(v, container, next, 0, start, start_weight);
  collapse c;
  c.add(end);
  c.add(start);
  pixels = c.value();
  weight = std::max(end_weight, start_weight);
  if (weight == 0 && pixels > 0) {
    if (!previous && next && side_collapses(v, container, 0) && side_collapses(v, next, 0)) pixels = 0;
    if (previous && !next && side_collapses(v, container, 2) && side_collapses(v, previous, 2)) pixels = 0;
  }
  const L& spacing = used(container, v).border_spacing_x;
  if (spacing.is_set() && previous && next) {
    int32_t spacing_px = 0, spacing_weight = layout_px::flex_weight(spacing);
    if (!layout_px::is_flex(spacing))
      spacing_px = layout_px::zero_if_unset(layout_px::width(v, container, spacing, container->ldata->width));
    collapse with;
    with.add(spacing_px);
    with.add(pixels);
    pixels = with.value();
    weight = std::max(weight, spacing_weight);
  }
}

}  // namespace html
