// Painting a grid's children and finding them again: the children in document order inside the
// clip guard (a child whose border box misses the clip is skipped), the outline pass, the two
// layers of positioned children; the child hit test; and the tabular queries (rows, columns,
// extents, the cell at a row and column) read from the track lists and the cells.
#include <algorithm>

#include "gool/clip_guard.h"
#include "gool/graphics.h"
#include "html/css/color_value.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_hit_testing.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/deferred_outlines.h"
#include "html/layout/element_extents.h"
#include "html/layout/grid/block_grid.h"
#include "html/layout/positioned_list.h"

namespace html {

namespace {

using block_pass::sat;
using block_pass::used;
using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

rect shift(rect r, point d) {
  return {sat(int64_t(r.left) + d.x), sat(int64_t(r.top) + d.y), sat(int64_t(r.right) + d.x),
          sat(int64_t(r.bottom) + d.y)};
}

bool clips(int32_t overflow) { return is_set(overflow) && overflow >= overflow_hidden; }

// Children the walk leaves to others or does not paint: not displayed, not visible, positioned,
// popups and airborne children, floats.
bool painted_elsewhere(html::view* v, html::element* c) {
  const html::style& s = used(c, v);
  if (!is_set(s.display) || s.display == display_none) return true;
  if (enum_value(s.visibility) != visibility_visible) return true;
  if (enum_value(s.position) > position_static) return true;
  if ((c->state & state_popup) || c->rare().positioned_ctx) return true;
  return c->float_side(v) != 0;
}

}  // namespace

void block_grid_class::paint_content(html::element* self, html::view* v, gool::graphics* g, point at, bool) const {
  if (!g) return;
  const auto* list = self->ldata->layout_children();
  positioned_list* pl = positioned_list::of(self);
  if ((!list || list->is_empty()) && (!pl || pl->entries.is_empty())) return;
  rect box = box_by_keyword(v, self);
  if (box.empty()) return;
  const rect clip = shift(box, at);
  const html::style& s = used(self, v);
  const bool push = clips(s.overflow_x) || clips(s.overflow_y);
  // ClearType only over an opaque background.
  const bool opaque = s.background_color.is_set() && gool::pixel_alpha(s.background_color.to_pixel(self)) == 255;
  gool::clip_guard guard(*g, clip, push, opaque ? 0 : 1);
  const rect client = self->client_rect(v);
  const point scroll = self->scroll_position();
  const point origin{sat(int64_t(at.x) - scroll.x + client.left), sat(int64_t(at.y) - scroll.y + client.top)};
  positioned_list::paint(v, g, origin, self, false);
  if (list) {
    tool::array<tool::handle<html::element>> children = *list;
    for (const tool::handle<html::element>& ch : children) {
      html::element* c = ch.ptr();
      if (!c || painted_elsewhere(v, c)) continue;
      if ((shift(c->border_box(v, 1), origin) & clip).empty()) continue;
      point p = c->position();
      c->paint(v, g, {sat(int64_t(origin.x) + p.x), sat(int64_t(origin.y) + p.y)}, true);
    }
  }
  if (deferred_outlines(*g, push ? &guard : nullptr) != 0) self->paint_outlines(v, g, origin, true, false, false);
  positioned_list::paint(v, g, origin, self, true);
}

html::element* block_grid_class::child_at_point(html::element* self, html::view* v, point pt, bool exact) const {
  return block_child_at_point(v, self, pt, exact);
}

// ---- Tabular queries

int block_grid_class::row_count(html::element* self) const {
  grid_layout_data* d = data_of(self);
  return d ? d->row_count() : 0;
}

int block_grid_class::column_count(html::element* self) const {
  grid_layout_data* d = data_of(self);
  return d ? d->column_count() : 0;
}

void block_grid_class::elements_of_row(html::element* self, int r, html::element_list& out) {
  if (grid_layout_data* d = data_of(self))
    for (const grid_cell& c : d->cells)
      if (c.first_row == r && c.child()) out.push(c.element);
}

void block_grid_class::elements_of_column(html::element* self, int col, html::element_list& out) {
  if (grid_layout_data* d = data_of(self))
    for (const grid_cell& c : d->cells)
      if (c.first_column == col && c.child()) out.push(c.element);
}

void block_grid_class::collect_rows(html::element* self, html::element_list& out) const {
  out.clear();
  if (grid_layout_data* d = data_of(self))
    for (const grid_cell& c : d->cells)
      if (c.child()) out.push(c.element);
}

void block_grid_class::collect_columns(html::element* self, html::element_list& out) const {
  collect_rows(self, out);
}

html::element* block_grid_class::cell_at(html::element* self, int row, int column) const {
  grid_layout_data* d = data_of(self);
  if (!d) return nullptr;
  for (const grid_cell& c : d->cells)
    if (c.first_column <= column && column <= c.last_column && c.first_row <= row && row <= c.last_row)
      return c.child();
  return nullptr;
}

namespace {
bool extent(const grid_track_list& list, int count, int i, int& start, int& end) {
  if (i < 0 || i >= count) return false;
  start = list.at(i).position;
  end = sat(int64_t(start) + list.at(i).size - 1);
  return true;
}
}  // namespace

bool block_grid_class::column_extent(html::element* self, int c, int& start, int& end) {
  grid_layout_data* d = data_of(self);
  return d && extent(d->columns, d->column_count(), c, start, end);
}

bool block_grid_class::row_extent(html::element* self, int r, int& start, int& end) {
  grid_layout_data* d = data_of(self);
  return d && extent(d->rows, d->row_count(), r, start, end);
}

bool block_grid_class::row_at(html::element* self, int y, int& row) {
  grid_layout_data* d = data_of(self);
  if (!d) return false;
  for (int i = 0; i < d->row_count(); ++i)
    if (int64_t(y) < int64_t(d->rows.at(i).position) + d->rows.at(i).size) {
      row = i;
      return true;
    }
  return false;
}

bool block_grid_class::column_at(html::element* self, int x, int& column) {
  grid_layout_data* d = data_of(self);
  if (!d) return false;
  for (int i = 0; i < d->column_count(); ++i)
    if (x < d->columns.at(i + 1).position) {
      column = i;
      return true;
    }
  return false;
}

}  // namespace html
