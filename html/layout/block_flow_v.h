// html::block_vertical_wrap_class: the layout class of a wrapping column container (flow
// "vertical-wrap", "vertical-flow", "v-flow"). Children run top to bottom in columns; a child
// that does not fit the rest of the column height (or that a `clear` breaks) starts the next
// column; columns run left to right, right to left under rtl. Inside a column the children share
// the height as springs with collapsed vertical gaps. Its layout data keeps the columns.
#pragma once

#include <cstdint>
#include <vector>

#include "html/dom/block.h"
#include "html/layout/block_layout_data.h"

namespace html {

class block_vertical_wrap_data : public block_layout_data {
 public:
  struct column {
    int32_t first = 0;
    int32_t last = -1;  // inclusive
  };
  // The column at the index; the default record outside the columns.
  column at(int index) const {
    return index >= 0 && size_t(index) < columns.size() ? columns[size_t(index)] : column();
  }
  std::vector<column> columns;
};

class block_vertical_wrap_class : public block_vertical_class {
 public:
  static const block_vertical_wrap_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  // The block's intrinsic widths, then the columns (whose extent becomes both widths).
  void intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const override;
  // Both passes break the children into columns again; the width pass answers the content
  // height, the height pass the columns' extent.
  int layout_width(html::element* self, html::view* v, int width) const override;
  int layout_height(html::element* self, html::view* v, int height) const override;
  void paint_content(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                     bool clip) const override;
  html::element* child_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt,
                                bool exact) const override;
  int row_count(html::element* self) const override;
  int column_count(html::element* self) const override;
  html::element* cell_at(html::element* self, int row, int column) const override;

  // Breaks all children into columns and lays every column out.
  static void layout_columns(html::view* v, html::element* self);
  // Lays the children first <= i < end out as one column at (x, y) with the column width.
  static void layout_column(html::view* v, html::element* self, int first, int end, int32_t x, int32_t y,
                            int32_t width);

  // ---- Tabular queries: column j's children (first..last); row i's (child first + i of every
  // column longer than i); the unions of their margin boxes ((0, −1) when empty), false without a
  // view.
  static void column_children(html::element* self, int column, html::element_list& out);
  static void row_children(html::element* self, int row, html::element_list& out);
  static bool column_extent(html::view* v, html::element* self, int column, int32_t& left, int32_t& right);
  static bool row_extent(html::view* v, html::element* self, int row, int32_t& top, int32_t& bottom);

  static block_vertical_wrap_data* data_of(html::element* e);
};

}  // namespace html
