// The block class objects: html::block (a block layout container) and html::block_vertical (a
// block whose children flow top to bottom). The layout re-types elements into these classes; the
// document derives from block_vertical. Layout fills their layout slots.
#pragma once

#include "html/dom/element.h"

namespace html {

class block_class : public element_class {
 public:
  static const block_class& instance();
  // The block class object of an element, or null when the element is not a block class.
  static const block_class* of(const html::element* e);

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  bool is_block(html::element* self) const override;
  bool is_block_container(html::element* self) const override;
  int layout_kind(html::element* self) const override;
  // Draws the children in flow order (html/layout/block_drawing.cpp).
  void paint_content(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                     bool clip) const override;
  // The layout children as the rows of a one-column table.
  int row_count(html::element* self) const override;
  int column_count(html::element* self) const override;
  void collect_rows(html::element* self, html::element_list& out) const override;
  html::element* cell_at(html::element* self, int row, int column) const override;

  // The layout order (html/layout/block_visits.cpp): ::before, the layout list, ::after, then
  // ::marker and ::shade; the reverse mirrors it. A block whose list is not built yet (before the
  // factory ran, after a reset) offers its DOM children as a plain element does.
  bool visit_layout_children(html::element* self, const element_predicate& pred) const override;
  bool visit_layout_children_reverse(html::element* self, const element_predicate& pred) const override;

  // Block additions.
  virtual html::element* layout_child_at(html::element* self, html::view* v, gool::geom::point_t<int> pt,
                                         bool last_first) const;
  // The deepest element among the children at a point of the content (html/layout/block_hit_testing.cpp):
  // exact, or the nearest child's; overlapping children (a child has a transform) are walked last to first.
  html::element* child_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt,
                                bool flag) const override;
  // The caret position at a point of the box (html/layout/block_hit_testing.cpp).
  html::bookmark position_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt) const override;
  virtual void draw_positioned(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> pt,
                               bool flag) const;
  virtual void draw_children(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> pt,
                             bool flag) const;
  // ---- Fitting one child into a box of a given size (html/layout/block_fit.cpp): its margins
  // (with `outer`), borders, paddings and size shared over the room; alignment 1 start, 2 centre,
  // 3 end, 6 baseline (heights, with the given baseline), 0x80000000 none.
  static void fit_child_width(html::view* v, html::element* child, int32_t width, bool outer, int32_t alignment);
  static void fit_child_height(html::view* v, html::element* child, int32_t height, bool outer, int32_t alignment,
                               int32_t baseline);
  // ---- The block flow (html/layout/block_flow.cpp, block_height.cpp, block_intrinsic.cpp).
  // Width pass: the children stacked at the width; answers the content height.
  int layout_width(html::element* self, html::view* v, int width) const override;
  // Height pass: the full pass when the width pass asked for it, else store_height.
  int layout_height(html::element* self, html::view* v, int height) const override;
  void intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const override;
  // The first baseline below the margin-box top (html/layout/block_baseline.cpp): the box bottom
  // when overflow-y clips or scrolls, else the first static or relative, unfloated text block
  // child's, else the element's default. The metrics read the stored baseline.
  float baseline(html::element* self, html::view* v) const override;
  void baseline_metrics(html::element* self, html::view* v, int& ascent, int& descent, int& total) const override;
  // Tables compute their column widths here, before the children are laid out.
  virtual void prepare_columns(html::element* self, html::view* v, int width) const;
  // Shares the height among the children's vertical parts and aligns the column; answers the
  // width.
  static int height_pass(html::view* v, html::element* self, int height);
  // Stores the height and realigns the content when the client height changed.
  static int store_height(html::view* v, html::element* self, int height);
  // Lists a positioned child with its positioning container (the block when it names none).
  static void register_positioned_child(html::view* v, html::element* self, html::element* child);
  // ---- Vertical margins between block children (html/layout/vertical_margins.cpp).
  // The single gap between two in-flow children of the container (either may be null: the top
  // or bottom edge) and its "*" weight; both null leaves the outputs untouched.
  static void gap_between(html::view* v, html::element* container, html::element* previous, html::element* next,
                          int32_t& gap, int32_t& flex);
  // May a child's margin cross the container's top (bottom) edge? Never for BODY or documents.
  static bool top_margin_joins_first_child(html::view* v, html::element* container);
  static bool bottom_margin_joins_last_child(html::view* v, html::element* container);
  // May the child's top (bottom) margin leave it through its parent's edge?
  static bool child_top_margin_joins_parent(html::view* v, html::element* child);
  static bool child_bottom_margin_joins_parent(html::view* v, html::element* child);
  // The first (last) child that takes part in the vertical flow: rendered, not floated, not out
  // of flow, not a ::marker or ::shade part. The gap and the collapsed margins use the same one.
  static html::element* first_in_flow_child(html::view* v, html::element* container);
  static html::element* last_in_flow_child(html::view* v, html::element* container);
};

class block_vertical_class : public block_class {
 public:
  static const block_vertical_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  // Always the full height pass.
  int layout_height(html::element* self, html::view* v, int height) const override;
};

}  // namespace html
