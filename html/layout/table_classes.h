// The four table layout classes the factory re-types elements into: the table (a vertical block
// of row groups, captions and misplaced children), the fixed-layout table, the row group (which
// owns the grid of cell slots and lays out, paints and hit-tests its cells itself) and the row
// (which never lays out its own children). All row groups of a table share its column records.
#pragma once

#include <cstdint>
#include <functional>

#include "html/dom/block.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/table_grid.h"

namespace html {

class block_table_class : public block_vertical_class {
 public:
  class layout_data : public block_layout_data {
   public:
    layout_data();
    tool::chars type_name() const override { return tool::chars("block_table::layout_data"); }
    // Row groups by tag (TBODY before trailing footers, THEAD and TFOOT last, other row groups
    // left out), stray rows into a row group, anything else stacked with a diagnostic.
    void append_child(html::view* v, html::element* owner, html::element* child) override;
    // The measured sizes and the columns' measures are dropped, and every child's sizes.
    void invalidate_sizes() override;
    void drop_layout_children() override;

    tool::handle<table::column_set> columns;
    int32_t max_left_inset = 0, max_right_inset = -1;

   private:
    void place_row_group(html::view* v, html::element* owner, html::element* group, size_t at);
  };

  static const block_table_class& instance();
  // Re-types the element (keeping a matching layout) into the table class or the fixed one.
  static html::layout_data* morph(html::view* v, html::element* e, bool fixed);
  // The table's layout data, or null.
  static layout_data* data_of(const html::element* e);

  // True when the element's display is "table-body" or its flow is the row-group kind.
  static bool is_row_group(html::view* v, html::element* e);
  // border-spacing in pixels, rounded, percentages against 0; 0 under border-collapse.
  static int32_t spacing_x(html::view* v, html::element* e);
  static int32_t spacing_y(html::view* v, html::element* e);
  // The cell holding the node in the row group: rows and columns from the cell's own span
  // attributes (not the clipped grid). False when the node is in no cell of this group.
  static bool cell_position(html::element* body, const html::node* node, int& first_row, int& last_row,
                            int& first_column, int& last_column);
  // The cell whose range covers (row, column), with its ranges; throws tool::error("false") when
  // nothing covers the slot.
  static html::element* cell_span_at(html::element* body, int row, int column, int& first_row, int& last_row,
                                     int& first_column, int& last_column);
  // (rows, columns) of a row group.
  static void dimensions(html::element* body, int& rows, int& columns);

  virtual bool is_fixed_layout() const { return false; }

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  bool is_table_box(html::element* self) const override;
  void reset_layout(html::element* self, html::view* v) const override;
  // The block's intrinsic widths, at least every layout child's; the children's largest insets.
  void intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const override;
  // The column widths for the width the table is laid out at, before the children are.
  void prepare_columns(html::element* self, html::view* v, int width) const override;
  // The block's child hit test, always exact.
  html::element* child_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt,
                                bool flag) const override;
  // Left of or above the content box: the first position; right of or below it: the last.
  html::bookmark position_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt) const override;
  // Under border-collapse the outer paddings reach back into the middle of the table's border.
  html::box_limits horizontal_metrics(html::element* self, html::view* v,
                                      gool::geom::point_t<int> available) const override;
  html::box_limits vertical_metrics(html::element* self, html::view* v,
                                    gool::geom::point_t<int> available) const override;
};

class block_table_fixed_class : public block_table_class {
 public:
  static const block_table_fixed_class& instance();
  bool is_fixed_layout() const override { return true; }
  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
};

class block_table_body_class : public block_class {
 public:
  class layout_data : public html::layout_data {
   public:
    tool::chars type_name() const override { return tool::chars("block_table_body::layout_data"); }
    // Adds a row: its record, its cells at the first free slots with their spans.
    void append_child(html::view* v, html::element* owner, html::element* child) override;
    void reset(html::view* v) override;
    void let_go(html::element* owner) override;
    // Rows (last to first) and cells take their DOM parents back; the grid empties.
    void drop_layout_children() override;
    const tool::array<tool::handle<html::element>>* layout_children() const override { return &list; }
    html::element* next_layout_sibling(html::element* child) override;
    html::element* previous_layout_sibling(html::element* child) override;

    // Rows that joined from the table (stray rows, not children of the body) come back when the
    // body alone collects its rows again after a reset, ahead of its own rows as before.
    void rejoin_rows(html::view* v, html::element* owner);

    table::grid grid;
    tool::array<tool::handle<html::element>> list;  // the row elements, by row number
    tool::array<tool::handle<html::element>> joined;

   private:
    bool holds(html::element* owner, html::element* row) const;
    bool rejoin_pending_ = false;
  };

  static const block_table_body_class& instance();
  static html::layout_data* morph(html::view* v, html::element* e);
  static layout_data* data_of(const html::element* e);
  // The body's parent when it is a table, else null.
  static html::element* table_of(const html::element* body);
  // Asks the view to update the owning table (update kind 3).
  static void request_table_update(html::view* v, html::element* body);
  // A row no pass lays out: span-only, display none or unset, visibility collapse or none,
  // or out of the flow.
  static bool row_is_skipped(html::view* v, const table::row& row);
  // The first row that is not skipped; the row count when all are.
  static int first_shown_row(html::view* v, const layout_data& d);
  // A TBODY of a fixed-layout table: measured and laid out from its first shown row.
  static bool is_fixed_body(html::element* self);
  // The vertical gap between two rows of a fixed-layout group (either may be null).
  static int32_t row_gap(html::view* v, html::element* previous, html::element* next, int32_t spacing);
  // The width and height passes of a fixed-layout TBODY.
  static int fixed_layout_width(html::element* self, html::view* v, int width);
  static int fixed_layout_height(html::element* self, html::view* v, int height);

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  void layout_created(html::element* self, html::view* v) const override;
  // Fills the shared column records from the cells; the group's widths are its insets plus them.
  void intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const override;
  // Lays the cells out at the column widths, measures the rows and ends with a height pass at
  // the minimum height, which it answers.
  int layout_width(html::element* self, html::view* v, int width) const override;
  // Shares the height among the rows by their weights and places rows and cells.
  int layout_height(html::element* self, html::view* v, int height) const override;
  // ---- Painting and hit testing
  // Rows and cells in order, the rows above the surface's top and below its bottom limit left
  // out under an untransformed surface; then the outline pass.
  void paint_content(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                     bool clip) const override;
  void paint_outlines(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                      bool descend, bool own, bool with_transform) const override;
  html::element* child_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt,
                                bool flag) const override;
  // The cell (or, exactly between cells, the row) at a point of the content: exact, or tolerant
  // with boxes grown by the spacings. Rows are scanned only down to one view height below.
  static html::element* cell_at_point(html::view* v, html::element* self, gool::geom::point_t<int> pt, bool exact);
  // The row under y less the scroll position; 0 when none is.
  static int first_row_at(html::element* self, int32_t y);
  // ---- The view's selection as row painting asks it. Views keep no selection yet: the selection
  // (or a test) installs a source answering it; without one there is no selection.
  struct row_selection {
    html::element* container = nullptr;  // the element holding the caret
    int kind = 0;                        // 1: a caret on a whole row
    html::bookmark caret;
    // Draws a caret box given in surface coordinates.
    std::function<void(gool::graphics*, gool::geom::rect_t<int>)> draw_caret;
  };
  using selection_source = std::function<bool(html::view*, row_selection&)>;
  static selection_source& current_selection_source();
  // True when the view's selection is valid, of kind 1 and held by the row.
  static bool row_caret(html::view* v, html::element* row, row_selection& out);
  // The square caret box of a row (side: the row's font size in pixels) at the origin: at the
  // row's border-box top-left, or hanging at its bottom-right when the caret is at its node's end.
  static gool::geom::rect_t<int> row_caret_box(html::view* v, html::element* row, const table::row& rec,
                                               gool::geom::point_t<int> origin, bool at_end);
  // ---- Tabular queries over the grid (table_queries.cpp).
  // Appends the row's cells in column order, null for an empty slot, covered slots left out;
  // nothing for a row outside the grid.
  static void row_cells(html::element* self, int row, html::element_list& out);
  // Appends the column's cell of every row in order, null for an empty slot, covered slots left
  // out; nothing for a column outside the grid.
  static void column_cells(html::element* self, int column, html::element_list& out);
  // (x, x + width − 1) of the column, (y, y + height − 1) of the row; false outside the grid.
  static bool column_extent(html::element* self, int column, int32_t& first, int32_t& last);
  static bool row_extent(html::element* self, int row, int32_t& first, int32_t& last);
  // The row under y by an exact hit at half the width: 0 above the rows, the last row when
  // nothing is hit; false without rows.
  static bool row_at_y(html::view* v, html::element* self, int32_t y, int& row);
  // The first column whose right edge lies past x; false when none does.
  static bool column_at_x(html::element* self, int32_t x, int& column);
  int row_count(html::element* self) const override;
  int column_count(html::element* self) const override;
  html::element* cell_at(html::element* self, int row, int column) const override;
  bool cell_position(html::element* self, const html::element* cell, int& row, int& column) const override;
};

class block_table_row_class : public element_class {
 public:
  static const block_table_row_class& instance();
  static html::layout_data* morph(html::view* v, html::element* e);
  // The cell a new cell of the row may copy its computed style from: the cell above it (same
  // element index) when the row and the row before it are alike as style-sharing siblings.
  static html::element* style_sharing_candidate(html::view* v, html::element* row, html::element* cell);
  // True when the position is the row's start position (an unset offset read as 0) or its end
  // position.
  static bool is_boundary_position(html::element* row, const html::bookmark& pos);

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  bool is_table_row(html::element* self) const override;
  void ensure_measured(html::element* self, html::view* v, html::element* container) const override;
  // The row's cells painted as tall as the row, when the row is painted on its own.
  void paint_content(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                     bool clip) const override;
};

}  // namespace html
