// html::block_horizontal_wrap_class: the layout class of a wrapping row container (flow
// "horizontal-wrap", "horizontal-flow", "h-flow"). Children run left to right in rows; a child
// that does not fit the rest of a row (or that a `clear` breaks) starts the next one; inside a
// row the children share the width as springs like the horizontal row. Its layout data keeps
// the rows and the widest child footprints of the intrinsic pass.
#pragma once

#include <cstdint>
#include <vector>

#include "html/dom/block.h"
#include "html/layout/block_layout_data.h"

namespace html {

class block_horizontal_wrap_data : public block_layout_data {
 public:
  struct row {
    int32_t first = 0;
    int32_t last = -1;  // inclusive
    int32_t y = 0;
    int32_t height = 0;
    int32_t tallest_max = 0;
    int32_t baseline = not_set;
  };
  // The row at the index; the default record outside the rows.
  row at(int index) const { return index >= 0 && size_t(index) < rows.size() ? rows[size_t(index)] : row(); }

  std::vector<row> rows;
  // The largest footprints of the intrinsic pass: leading gap + horizontal borders and paddings
  // + the minimum (preferred) width.
  int32_t widest_min_footprint = not_set;
  int32_t widest_pref_footprint = not_set;
};

class block_horizontal_wrap_class : public block_class {
 public:
  static const block_horizontal_wrap_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  void intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const override;
  int layout_width(html::element* self, html::view* v, int width) const override;
  int layout_height(html::element* self, html::view* v, int height) const override;
  void paint_content(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                     bool clip) const override;
  html::element* child_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt,
                                bool exact) const override;
  int row_count(html::element* self) const override;
  int column_count(html::element* self) const override;
  html::element* cell_at(html::element* self, int row, int column) const override;

  struct row_result {
    int32_t height = 0;
    int32_t tallest_max = 0;
    int32_t baseline = not_set_value;
  };
  static constexpr int32_t not_set_value = int32_t(0x80000000u);
  // Lays the children first <= i < end (clamped to the list) out as one row.
  static row_result layout_row(html::view* v, html::element* self, int first, int end);

  // ---- Tabular queries.
  // The children of row i (first..last); of column j (child first + j of every row longer than j).
  static void row_children(html::element* self, int row, html::element_list& out);
  static void column_children(html::element* self, int column, html::element_list& out);
  // Row i's top and bottom (y, y + height − 1); false out of range.
  static bool row_extent(html::element* self, int row, int32_t& top, int32_t& bottom);
  // The union of the margin boxes' left and right of column j's children ((0, −1) when empty);
  // false without a view.
  static bool column_extent(html::view* v, html::element* self, int column, int32_t& left, int32_t& right);
  // The first row whose extent holds y; false when none.
  static bool row_at_y(html::element* self, int32_t y, int& row);

  static block_horizontal_wrap_data* data_of(html::element* e);
};

}  // namespace html
