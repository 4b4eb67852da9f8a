// Table painting and hit testing: the row group paints its rows and cells itself in row order,
// culled to the rows that meet the surface under an untransformed surface, runs the outline pass
// for them, and finds the cell under a point (exact, or tolerant within the spacings) scanning
// rows only down to one view height below it. Also the table's own hit test and caret position,
// and a row's painting of its cells when it is painted on its own.
#include <algorithm>

#include "gool/clip_guard.h"
#include "gool/graphics.h"
#include "html/css/color_value.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_hit_testing.h"
#include "html/layout/deferred_outlines.h"
#include "html/layout/element_extents.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/positioned_list.h"
#include "html/layout/table_classes.h"
#include "html/layout/view_selection.h"
#include "html/paint/element_transform.h"
#include "html/paint/layer_bounds.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }
int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
point add(point a, point b) { return {clamp32(int64_t(a.x) + b.x), clamp32(int64_t(a.y) + b.y)}; }
point less(point a, point b) { return {clamp32(int64_t(a.x) - b.x), clamp32(int64_t(a.y) - b.y)}; }
rect shift(rect r, point d) {
  return {clamp32(int64_t(r.left) + d.x), clamp32(int64_t(r.top) + d.y), clamp32(int64_t(r.right) + d.x),
          clamp32(int64_t(r.bottom) + d.y)};
}

// Displayed (display set and not none) and visible (visibility visible or not set).
bool shown(html::view* v, html::element* e) {
  const html::style& s = used(e, v);
  return is_set(s.display) && s.display != display_none && enum_value(s.visibility) == visibility_visible;
}

// What the row loop paints itself: shown, static and not a popup.
bool painted_in_flow(html::view* v, html::element* e) {
  return shown(v, e) && enum_value(used(e, v).position) == position_static && !(e->state & state_popup);
}

// Whether the element clips its overflow: either axis above "visible".
bool clips(html::view* v, html::element* e) {
  const html::style& s = used(e, v);
  return std::max(enum_value(s.overflow_x), enum_value(s.overflow_y)) >= overflow_hidden;
}

bool has_outline(html::view* v, html::element* e) {
  int32_t s = used(e, v).outline_style;
  return is_set(s) && s != 0;
}

// The content origin of the row group: the box origin less the scroll position, in the client
// rectangle (a left scroll bar moves it).
point content_origin(html::view* v, html::element* self, point at) {
  rect client = self->client_rect(v);
  point scroll = self->scroll_position();
  return {clamp32(int64_t(at.x) - scroll.x + client.left), clamp32(int64_t(at.y) - scroll.y + client.top)};
}

// The position ends its element: after its last child (or after the element when it has none).
bool at_element_end(const html::bookmark& b) {
  if (!b.node || !b.node->is_element()) return false;
  int children = static_cast<html::element*>(b.node.ptr())->child_count();
  return b.after && b.index() == std::max(children - 1, 0);
}

// A cell of the painting selection's cell block: the selection's overlay laid over its border box.
void paint_cell_selection(html::view* v, gool::graphics* g, const html::view_selection* s, html::element* cell,
                          point at) {
  if (!s || !s->covers_cell(v, cell)) return;
  rect box = shift(cell->border_box(v, 0), at);
  if (!box.empty()) g->fill_rect(gool::direct_pixel(s->overlay_color(v)), box);
}

}  // namespace

block_table_body_class::selection_source& block_table_body_class::current_selection_source() {
  static selection_source source;
  return source;
}

bool block_table_body_class::row_caret(html::view* v, html::element* row, row_selection& out) {
  const selection_source& source = current_selection_source();
  if (!row || !source) return false;
  row_selection s;
  if (!source(v, s) || s.container != row || s.kind != 1) return false;
  out = std::move(s);
  return true;
}

rect block_table_body_class::row_caret_box(html::view* v, html::element* row, const table::row& rec, point origin,
                                           bool at_end) {
  const html::layout_data& d = *row->ldata;
  int64_t side = std::max(0, layout_px::zero_if_unset(layout_px::width(v, row, length_value(1000, length_value::em))));
  int64_t top = int64_t(origin.y) + d.y - d.outer_border[1] - d.outer_padding[1];
  if (!at_end) {
    int64_t left = int64_t(origin.x) + d.x - d.outer_border[0] - d.outer_padding[0];
    return {clamp32(left), clamp32(top), clamp32(left + side - 1), clamp32(top + side - 1)};
  }
  int64_t right = int64_t(origin.x) + d.x + d.width + d.outer_border[2] + d.outer_padding[2] - 1;
  int64_t bottom = top + rec.height - 1;
  return {clamp32(right - side + 1), clamp32(bottom - side + 1), clamp32(right), clamp32(bottom)};
}

int block_table_body_class::first_row_at(html::element* self, int32_t y) {
  layout_data* d = data_of(self);
  if (!d) return 0;
  return std::max(0, table::find_row_by_y(d->grid.rows, clamp32(int64_t(y) + self->scroll_position().y)));
}

void block_table_body_class::paint_content(html::element* self, html::view* v, gool::graphics* g, point at, bool) const {
  layout_data* d = data_of(self);
  if (!d || !g) return;
  positioned_list* pl = positioned_list::of(self);
  table::grid& grid = d->grid;
  bool has_grid = grid.column_count() > 0 && grid.row_count() > 0;
  if (!has_grid && (!pl || pl->entries.is_empty())) return;
  rect clip = shift(box_by_keyword(v, self), at);
  if (clip.empty()) return;
  gool::clip_guard guard(*g, clip, enum_value(used(self, v).overflow_y) != overflow_visible, 1);
  int32_t view_bottom = v ? v->client_size.y - 1 : INT32_MAX;
  int32_t bottom = std::min(clip.bottom, std::max(g->bottom_limit, view_bottom));
  point origin = content_origin(v, self, at);
  positioned_list::paint(v, g, origin, self, false);

  const bool flat = g->transform().is_identity(1e-7f);
  bool caret_noted = false;
  const html::view_selection* selection = v ? v->current_selection.ptr() : nullptr;
  int first = 0;
  if (flat) first = std::max(0, table::find_row_by_y(grid.rows, clamp32(int64_t(g->clip_box().top) - origin.y)));
  for (int r = first; has_grid && r < grid.row_count(); ++r) {
    table::row& rec = grid.rows[size_t(r)];
    html::element* row = rec.element.ptr();
    if (!row || row_is_skipped(v, rec)) continue;
    if (flat && int64_t(origin.y) + rec.y > bottom) break;
    if (!shown(v, row)) continue;
    // The row is painted here, not through its own paint: its painted style is renewed here.
    row->remember_painted_style();
    const point row_at = add(origin, row->position());
    row->draw_background_layer(v, g, row_at);
    table::for_each_cell(rec, [&](table::cell_slot& slot) {
      html::element* cell = slot.element.ptr();
      if (!painted_in_flow(v, cell)) return;
      const point cell_at = add(origin, cell->position());
      cell->paint(v, g, cell_at, true);
      paint_cell_selection(v, g, selection, cell, cell_at);
    });
    row->draw_foreground_layer(v, g, row_at);
    if (has_outline(v, row)) g->add_pending_outline();
    row_selection caret;
    if (!caret_noted && row_caret(v, row, caret)) caret_noted = true;
  }
  if (deferred_outlines(*g, &guard) != 0 || caret_noted) self->paint_outlines(v, g, origin, true, false, false);
  positioned_list::paint(v, g, origin, self, true);
}

void block_table_body_class::paint_outlines(html::element* self, html::view* v, gool::graphics* g, point at,
                                            bool descend, bool own, bool with_transform) const {
  layout_data* d = data_of(self);
  if (!d || !g) return;
  // A layered group drew its rows' and cells' outlines inside its layer.
  if (own && paints_in_layer(v, used(self, v))) descend = false;
  auto outlines = [&] {
    if (own && has_outline(v, self)) self->draw_outline(v, g, at);
    if (!descend) return;
    // Called from the group's own child painter the position is already where the rows are
    // placed; from an enclosing pass it is the group's content box (a group that clips runs its
    // rows' pass itself, so such a call does not descend).
    const point origin = clips(v, self) ? at : content_origin(v, self, at);
    // Rows down to the bottom of the visible content.
    int64_t limit = int64_t(self->scroll_position().y) + std::max(d->height, 0);
    for (table::row& rec : d->grid.rows) {
      if (rec.y > limit) break;
      html::element* row = rec.element.ptr();
      if (!row || !painted_in_flow(v, row)) continue;
      if (has_outline(v, row)) row->draw_outline(v, g, add(origin, row->position()));
      table::for_each_cell(rec, [&](table::cell_slot& slot) {
        html::element* cell = slot.element.ptr();
        // A fully transparent cell was not painted, nor anything in it.
        if (painted_in_flow(v, cell) && (used(cell, v).opacity_value() & 0xFF) != 0)
          cell->paint_outlines(v, g, add(origin, cell->position()), !clips(v, cell), true, true);
      });
      row_selection caret;
      if (row_caret(v, row, caret) && caret.draw_caret) {
        caret.draw_caret(g, row_caret_box(v, row, rec, origin, at_element_end(caret.caret)));
      }
    }
  };
  if (with_transform)
    draw_under_element_transform(self, v, g, at, outlines);
  else
    outlines();
}

html::element* block_table_body_class::cell_at_point(html::view* v, html::element* self, point pt, bool exact) {
  layout_data* d = data_of(self);
  if (!d) return nullptr;
  table::grid& grid = d->grid;
  const int columns = grid.column_count(), rows = grid.row_count();
  if (columns == 0 || rows == 0) return nullptr;
  const int start = std::max(0, table::find_row_by_y(grid.rows, pt.y));
  const int32_t view_height = v && v->client_size.y > 0 ? v->client_size.y : d->height;
  const int64_t limit = int64_t(pt.y) + std::min(d->height, view_height);
  const int32_t sx = exact ? 0 : layout_px::zero_if_unset(layout_px::width(v, self, used(self, v).border_spacing_x, d->width));
  const int32_t sy = exact ? 0 : layout_px::zero_if_unset(layout_px::height(v, self, used(self, v).border_spacing_y, 0, d->height));

  // The cell's own exact hit test; tolerant: inside its border box grown by the spacings, with
  // the point clamped into the border box.
  auto test_cell = [&](html::element* cell) -> html::element* {
    point local = pt;
    if (!exact) {
      rect b = cell->border_box(v, 1);
      rect grown{clamp32(int64_t(b.left) - sx), clamp32(int64_t(b.top) - sy), clamp32(int64_t(b.right) + sx),
                 clamp32(int64_t(b.bottom) + sy)};
      if (b.empty() || !grown.contains(pt)) return nullptr;
      local = {std::clamp(pt.x, b.left, b.right), std::clamp(pt.y, b.top, b.bottom)};
    }
    return cell->element_at(v, less(local, cell->position()), true);
  };
  auto in_row_band = [&](const table::row& rec) { return pt.y >= rec.y && int64_t(pt.y) < int64_t(rec.y) + rec.height; };
  auto full_search = [&]() -> html::element* {
    for (int r = 0; r < rows && grid.rows[size_t(r)].y <= limit; ++r) {
      table::row& rec = grid.rows[size_t(r)];
      for (int32_t c : rec.starts)
        if (html::element* cell = rec.cells[size_t(c)].element.ptr(); table::is_real(cell))
          if (html::element* hit = test_cell(cell)) return hit;
      if (exact && rec.element && in_row_band(rec)) return rec.element.ptr();
    }
    return nullptr;
  };
  for (int r = start; r < rows && grid.rows[size_t(r)].y <= limit; ++r) {
    table::row& rec = grid.rows[size_t(r)];
    // Slots past the end of a row's array are empty; every slot holds a cell of its own exactly
    // when a cell starts in every column.
    if (int(rec.cells.size()) < columns || int(rec.starts.size()) < columns) return full_search();
    for (int32_t c : rec.starts) {
      html::element* cell = rec.cells[size_t(c)].element.ptr();
      if (!table::is_real(cell)) return full_search();
      if (html::element* hit = test_cell(cell)) return hit;
    }
    if (exact && rec.element && in_row_band(rec)) return rec.element.ptr();
  }
  return nullptr;
}

html::element* block_table_body_class::child_at_point(html::element* self, html::view* v, point pt, bool flag) const {
  return cell_at_point(v, self, pt, flag);
}

// ---- The table

html::element* block_table_class::child_at_point(html::element* self, html::view* v, point pt, bool) const {
  return block_vertical_class::child_at_point(self, v, pt, true);
}

html::bookmark block_table_class::position_at_point(html::element* self, html::view* v, point pt) const {
  const html::layout_data& d = *self->ldata;
  rect client = self->client_rect(v);
  rect content{clamp32(int64_t(client.left) + d.inner_border[0] + d.inner_padding[0]),
               clamp32(int64_t(client.top) + d.inner_border[1] + d.inner_padding[1]),
               clamp32(int64_t(client.right) - d.inner_border[2] - d.inner_padding[2]),
               clamp32(int64_t(client.bottom) - d.inner_border[3] - d.inner_padding[3])};
  if (pt.x < content.left || pt.y < content.top) return self->start_position();
  if (pt.x > content.right || pt.y > content.bottom) return self->end_position();
  return block_vertical_class::position_at_point(self, v, pt);
}

// ---- A row painted on its own

void block_table_row_class::paint_content(html::element* self, html::view* v, gool::graphics* g, point at, bool) const {
  html::element* body = self->owner_or_parent();
  auto* d = block_table_body_class::data_of(body);
  if (!d || !g || !shown(v, self)) return;
  const table::row& rec = d->grid.row_at(self->layout_index);
  if (rec.element.ptr() != self) return;
  int32_t row_height = self->ldata->height;
  for (int32_t c : rec.starts) {
    const table::cell_slot& slot = rec.cells[size_t(c)];
    html::element* cell = slot.element.ptr();
    if (!table::is_real(cell) || !painted_in_flow(v, cell) || cell->ldata->is_shared_default()) continue;
    html::layout_data& cd = *cell->ldata;
    // The cell's border box as tall as the row.
    cd.height = clamp32(int64_t(row_height) - cd.outer_border[1] - cd.outer_border[3] - cd.outer_padding[1] -
                        cd.outer_padding[3]);
    html::element::sides top = cell->inner_insets();
    cell->paint(v, g, {clamp32(int64_t(at.x) + cell->position().x), clamp32(int64_t(at.y) + top.at[1])}, true);
  }
}

}  // namespace html
