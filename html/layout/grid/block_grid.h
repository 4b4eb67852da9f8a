// html::block_grid_class: the layout class of a grid (flow row(...), grid(...) or explicit "#"
// placement). Each child is placed into a cell spanning column and row tracks; the passes measure
// the cells into the two track lists, size the tracks and fit every child into its cell. Also the
// grid's layout data (cells, track lists, row baselines) and its tabular queries.
#pragma once

#include <cstdint>
#include <utility>

#include "html/dom/block.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/grid/grid_track_list.h"
#include "tool/value.h"
#include "tool/handle.h"

namespace html {

// One placed child: the tracks it spans (inclusive, 0-based), its area in an area template and
// where its box stands inside the cell after the last passes.
struct grid_cell {
  tool::handle<html::element> element;  // null for an area no child took
  int first_column = 0, last_column = -1;
  int first_row = 0, last_row = -1;
  tool::value area;  // the area's name or number in an area template, else undefined
  int x = 0, y = 0;

  html::element* child() const { return element.ptr(); }
};

class grid_layout_data : public block_layout_data {
 public:
  // Empties the cells, both track lists and the baselines, then the block's reset.
  void reset(html::view* v) override;
  // The children go: so do the cells that hold them and the tracks built for them.
  void drop_layout_children() override;
  // Empties the cells, the baselines and both track lists (entries included).
  void clear_grid();

  grid_track_list columns;
  grid_track_list rows;
  tool::array<std::pair<int, int>> row_baselines;  // {ascent, descent} by row
  tool::array<grid_cell> cells;

  int column_count() const { return columns.entry_count() > 0 ? columns.entry_count() - 1 : 0; }
  int row_count() const { return rows.entry_count() > 0 ? rows.entry_count() - 1 : 0; }
};

// Grows a track list so that it holds track t (t + 2 entries at least).
void grid_hold_track(grid_track_list& list, int t);

class block_grid_class : public block_class {
 public:
  static const block_grid_class& instance();
  // The grid data of an element laid out as a grid, else null.
  static grid_layout_data* data_of(html::element* e);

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

  // ---- Tabular queries, from the track lists and the cells.
  int row_count(html::element* self) const override;
  int column_count(html::element* self) const override;
  // Every cell's element whose first row (column) is r (c), in cell order.
  static void elements_of_row(html::element* self, int r, html::element_list& out);
  static void elements_of_column(html::element* self, int c, html::element_list& out);
  // All placed elements in cell order.
  void collect_rows(html::element* self, html::element_list& out) const override;
  void collect_columns(html::element* self, html::element_list& out) const override;
  // The first cell (in cell order) covering (row, column), else null.
  html::element* cell_at(html::element* self, int row, int column) const override;
  // Start and end (inclusive) of a column (row); false out of range.
  static bool column_extent(html::element* self, int c, int& start, int& end);
  static bool row_extent(html::element* self, int r, int& start, int& end);
  // The first row with y before its end; the first column with x before the next entry's
  // position (the gap after a column counts to it). False when none.
  static bool row_at(html::element* self, int y, int& row);
  static bool column_at(html::element* self, int x, int& column);

  // Rebuilds the cells and the track counts from the flow value and the children.
  virtual void build_cells(html::element* self, html::view* v) const;
};

}  // namespace html
