// html::block_horizontal_class: the layout class of a single row (flow "horizontal"). The row's
// width is shared among every child's gap, borders, paddings and width as springs ("*" lengths
// flexible, the rest rigid), each child is then fitted into the row's height with its vertical
// alignment and the row's common baseline. Also the horizontal gap between two neighbours and the
// row baseline rule, which the wrapping rows share.
#pragma once

#include <cstdint>

#include "html/dom/block.h"

namespace html {

class block_horizontal_class : public block_class {
 public:
  static const block_horizontal_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  void intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const override;
  int layout_width(html::element* self, html::view* v, int width) const override;
  int layout_height(html::element* self, html::view* v, int height) const override;
  float baseline(html::element* self, html::view* v) const override;
  void baseline_metrics(html::element* self, html::view* v, int& ascent, int& descent, int& total) const override;
  void paint_content(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                     bool clip) const override;
  html::element* child_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt,
                                bool exact) const override;
  // One row of children: rows 1, columns = the layout children.
  int row_count(html::element* self) const override;
  int column_count(html::element* self) const override;
  void collect_rows(html::element* self, html::element_list& out) const override;
  void collect_columns(html::element* self, html::element_list& out) const override;
  html::element* cell_at(html::element* self, int row, int column) const override;

  // ---- Tabular extents: the left and right of column i's margin box (false without a view or
  // out of range); any row spans 0 to the larger of the height and the content height; the
  // column holding the point (x, half the height), false when none.
  static bool column_extent(html::view* v, html::element* self, int column, int32_t& left, int32_t& right);
  static void row_extent(html::element* self, int32_t& top, int32_t& bottom);
  static bool column_at_x(html::view* v, html::element* self, int32_t x, int& column);

  // ---- Shared with the wrapping rows.
  // Does the child take part in a row: displayed, visible (not collapsed), in flow, attached?
  static bool takes_part(html::view* v, html::element* child);
  // The collapsed gap between two neighbours of a row (either may be null: the row's edge), in
  // pixels and as a "*" weight.
  static void horizontal_gap(html::view* v, html::element* container, html::element* previous,
                             html::element* next, int32_t& pixels, int32_t& weight);
  // May a margin cross the element's side (0 left, 2 right)?
  static bool side_collapses(html::view* v, html::element* e, int side);
  // The row baseline from the largest ascent and descent: scaled into `tallest` when that is
  // taller than both, else the ascent with `tallest` raised to their sum; "not set" without an
  // ascent.
  static int32_t row_baseline(int32_t ascent_max, int32_t descent_max, int32_t& tallest);
  // Adds the child's ascent and descent to the row's largest by its vertical-align code (6
  // baseline; 4 sub and 5 super shifted against the container); other codes add nothing.
  static void add_to_baseline(html::view* v, html::element* container, html::element* child, int32_t code,
                              int32_t& ascent_max, int32_t& descent_max);
  // The first baseline below the margin-box top: the box bottom when the row clips or scrolls
  // with a set height, else the first static or relative unfloated child's, else the block's.
  static bool row_first_baseline(html::view* v, html::element* self, float& out);
};

}  // namespace html
