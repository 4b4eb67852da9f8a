// The grid's passes: intrinsic widths (the cells measured into the column track list), the width
// pass (columns sized for the width, every child laid out at its cell width, the cells measured
// into the row track list with baseline rows) and the height pass (rows sized for the height,
// every child fitted into its cell and positioned). Also the grid's first baseline.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/layout/block_horizontal.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/grid/block_grid.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"

namespace html {

namespace {

using block_pass::own_data;
using block_pass::sat;
using block_pass::used;
using layout_px::not_set;
using layout_px::zero_if_unset;

const char block_grid_tag = 0;

// One cell's requirements on a track list.
struct cell_measure {
  grid_measure m;
  grid_gap before, after;
};

bool is_inline_display(int32_t display) {
  return display == display_inline || display == display_inline_block || display == display_inline_table;
}

// Sizes to its content: inline-block or inline-table, a float, or positioned out of flow.
bool shrinks_to_fit(html::view* v, html::element* c, const html::style& s) {
  int32_t display = enum_value(s.display);
  return display == display_inline_block || display == display_inline_table || c->float_side(v) != 0 ||
         enum_value(s.position) >= position_absolute;
}

// An overflow that lets the content show: unset, visible or none.
bool shows_overflow(int32_t overflow) { return !is_set(overflow) || overflow <= overflow_visible; }

// A measured maximum: 0 means none to the track list, so a real 0 is written as grid_zero_max.
int max_measure(int64_t v) {
  int32_t m = sat(v);
  return m == 0 ? grid_zero_max : m;
}

grid_gap gap_of(html::view* v, html::element* c, const length_value& margin, int32_t base) {
  return {zero_if_unset(layout_px::width(v, c, margin, base)), layout_px::flex_weight(margin)};
}

grid_gap spacing_of(html::view* v, html::element* self, const length_value& l, int32_t base) {
  return {zero_if_unset(layout_px::width(v, self, l, base)), layout_px::flex_weight(l)};
}

void floor_gap(grid_gap& g, const grid_gap& floor) {
  g.pixels = std::max(g.pixels, floor.pixels);
  g.weight = std::max(g.weight, floor.weight);
}

cell_measure measure_width(html::view* v, html::element* c, int32_t base, bool spanning) {
  const html::style& s = used(c, v);
  cell_measure r;
  int64_t min_width = zero_if_unset(c->min_width_contribution(v, not_set));
  int64_t extras;
  if (shrinks_to_fit(v, c, s)) {
    extras = c->outer_insets_x(v);
    r.m.min = sat(extras + min_width);
  } else {
    extras = c->inner_insets_x(v);
    r.m.min = sat(extras + min_width);
    int32_t declared = c->upper_width(v, not_set);
    if (declared != not_set) r.m.max = max_measure(extras + declared);
    r.before = gap_of(v, c, s.margin[0], base);
    r.after = gap_of(v, c, s.margin[2], base);
  }
  r.m.flex = layout_px::flex_weight(s.width);
  int64_t content = shows_overflow(s.overflow_x) ? zero_if_unset(c->max_content_width(v)) : 0;
  r.m.preferred = sat(spanning ? content : extras + content);
  return r;
}

cell_measure measure_height(html::view* v, html::element* c, int32_t base) {
  const html::style& s = used(c, v);
  cell_measure r;
  int64_t min_height = zero_if_unset(c->height_contribution(v, not_set));
  if (shrinks_to_fit(v, c, s)) {
    r.m.min = sat(int64_t(c->outer_insets_y(v)) + min_height);
  } else {
    int64_t extras = c->inner_insets_y(v);
    r.m.min = sat(extras + min_height);
    int32_t upper = c->upper_height(v, not_set);
    if (upper != not_set) r.m.max = max_measure(extras + upper);
    r.before = gap_of(v, c, s.margin[1], base);
    r.after = gap_of(v, c, s.margin[3], base);
  }
  r.m.flex = layout_px::flex_weight(s.height);
  r.m.preferred = shows_overflow(s.overflow_y) ? zero_if_unset(c->max_content_height(v)) : 0;
  return r;
}

// The vertical alignment of a child in its cell: middle when any vertical length is in "*";
// an inline-level visible child its vertical-align (baseline when unset); others middle.
int32_t cell_alignment(const html::style& s) {
  const length_value* vertical[] = {&s.height, &s.margin[1], &s.margin[3], &s.padding[1], &s.padding[3],
                                    &s.border_widths[1], &s.border_widths[3]};
  for (const length_value* l : vertical)
    if (layout_px::is_flex(*l)) return 2;
  int32_t display = enum_value(s.display);
  if ((is_inline_display(display) || display == display_contents) && enum_value(s.visibility) != visibility_none)
    return is_set(s.vertical_align) ? s.vertical_align : 6;
  return 2;
}

// The extent of tracks first..last: the first's size plus every further gap and size.
int32_t span_size(const grid_track_list& list, int first, int last) {
  int64_t size = list.at(first).size;
  for (int k = first + 1; k <= last; ++k) size += int64_t(list.at(k).gap_size) + list.at(k).size;
  return sat(size);
}

int64_t inner_x(const html::layout_data* d) {
  return int64_t(d->inner_border[0]) + d->inner_border[2] + d->inner_padding[0] + d->inner_padding[2];
}
int64_t inner_y(const html::layout_data* d) {
  return int64_t(d->inner_border[1]) + d->inner_border[3] + d->inner_padding[1] + d->inner_padding[3];
}

// The cells, held for a pass: laying a child out may run script-free restyles that touch the
// layout data, so each pass walks a copy.
tool::array<grid_cell> cells_of(grid_layout_data* d) { return d->cells; }

// The tracks' whole length after sizing: the trailing entry's position.
int32_t solved_length(const grid_track_list& list) {
  return list.entry_count() ? list.at(list.entry_count() - 1).position : 0;
}

}  // namespace

// ---- Layout data

void grid_layout_data::reset(html::view* v) {
  clear_grid();
  block_layout_data::reset(v);
}

void grid_layout_data::drop_layout_children() {
  clear_grid();
  block_layout_data::drop_layout_children();
}

void grid_layout_data::clear_grid() {
  cells.clear();
  row_baselines.clear();
  columns.reset();
  rows.reset();
  columns.tracks.clear();
  rows.tracks.clear();
}

// ---- Class identity

const block_grid_class& block_grid_class::instance() {
  static const block_grid_class cls;
  return cls;
}

grid_layout_data* block_grid_class::data_of(html::element* e) {
  return dynamic_cast<grid_layout_data*>(own_data(e));
}

const void* block_grid_class::type_tag(node*) const { return &block_grid_tag; }
bool block_grid_class::is_kind(node* self, const void* tag) const {
  return tag == &block_grid_tag || block_class::is_kind(self, tag);
}
tool::chars block_grid_class::type_name(node*) const { return tool::chars("block_grid"); }
int block_grid_class::layout_kind(html::element*) const { return 5; }

// ---- Passes

void block_grid_class::intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const {
  grid_layout_data* d = data_of(self);
  if (!d) return;
  if (d->columns.entry_count() > 0 && d->rows.entry_count() > 0) {
    d->columns.reset();
    d->rows.reset();
  } else {
    build_cells(self, v);
  }
  if (!(d = data_of(self))) return;
  const html::style& s = used(self, v);
  if (s.effective_box_sizing(0) != 0 || s.effective_box_sizing(2) != 0) {
    html::layout_data* pd = own_data(self->owner_or_parent());
    gool::geom::point_t<int> avail = pd ? gool::geom::point_t<int>{pd->width, pd->height}
                                        : v ? v->viewport_size() : gool::geom::point_t<int>();
    self->horizontal_metrics(v, avail);
    if (!(d = data_of(self))) return;
  }
  if (d->cells.is_empty() || d->column_count() == 0 || d->row_count() == 0) {
    d->min_content_width = d->max_content_width = min_width = max_width = 0;
    return;
  }
  const int32_t base = d->width;
  const grid_gap spacing = spacing_of(v, self, s.border_spacing_x, base);
  const int columns = d->column_count();
  tool::array<grid_cell> cells = cells_of(d);
  for (int pass = 0; pass < 2; ++pass) {
    for (const grid_cell& cell : cells) {
      html::element* c = cell.child();
      if (!c) continue;
      const bool spanning = cell.last_column > cell.first_column;
      if (spanning != (pass == 1)) continue;
      html::style& cs = *c->style(v, nullptr, 1);
      if (!(d = data_of(self))) return;
      gool::geom::point_t<int> avail{d->width, d->height};
      html::element::compute_used_width(v, c, &cs, avail);
      cell_measure r = measure_width(v, c, base, spanning);
      if (!(d = data_of(self))) return;
      if (!spanning) {
        if (cell.first_column > 0) floor_gap(r.before, spacing);
        if (cell.first_column < columns - 1) floor_gap(r.after, spacing);
        d->columns.add_cell(cell.first_column, r.m, r.before, r.after);
      } else {
        d->columns.add_spanning_cell(cell.first_column, cell.last_column, r.m, r.before, r.after);
      }
    }
  }
  const int64_t inner = inner_x(d);
  d->min_content_width = min_width = sat(inner + d->columns.min_total);
  d->max_content_width = max_width =
      sat(inner + std::max(d->columns.min_total, d->columns.preferred_total));
}

int block_grid_class::layout_width(html::element* self, html::view* v, int w) const {
  grid_layout_data* d = data_of(self);
  if (!d) return 0;
  if (d->width != w) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->width = w;
  const int32_t key = self->client_rect(v).width();
  if (d->min_content_width != not_set && d->min_content_height != not_set && d->client_width == key)
    return zero_if_unset(d->min_content_height);
  d->client_width = key;
  d->client_height = -1;  // no client height matches: the height pass runs again
  d->height = 0;
  d->min_content_height = d->max_content_height = not_set;
  if (d->min_content_width == not_set || (self->layout_flags & layout_flag_width_percent_base)) {
    int lo = 0, hi = 0;
    self->intrinsic_widths(v, lo, hi);
    if (!(d = data_of(self))) return 0;
  }
  const html::style& s = used(self, v);
  if (d->cells.is_empty() || d->column_count() == 0 || d->row_count() == 0) {
    // Nothing to place: the content is the container's own vertical insets.
    int32_t content = sat(inner_y(d));
    d->min_content_height = d->max_content_height = d->extent_height = content;
    d->extent_width = sat(inner_x(d));
    return content;
  }
  d->content_offset_x = -solve_grid_tracks(d->columns, w, s.content_horizontal_alignment());
  d->rows.reset();
  d->row_baselines.clear();
  d->row_baselines.size(size_t(d->row_count()));
  const grid_gap spacing = spacing_of(v, self, s.border_spacing_y, w);
  const int rows = d->row_count();
  tool::array<grid_cell> cells = cells_of(d);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < cells.size(); ++i) {
      const grid_cell& cell = cells[i];
      html::element* c = cell.child();
      if (!c) continue;
      const bool spanning = cell.last_row > cell.first_row;
      if (pass == 1 && !spanning) continue;
      if (!(d = data_of(self))) return 0;
      const html::style& cs = used(c, v);
      if (pass == 0) {
        int32_t width = span_size(d->columns, cell.first_column, cell.last_column);
        if (enum_value(cs.position) >= position_relative) register_positioned_child(v, self, c);
        if (is_inline_display(enum_value(cs.display))) {
          fit_child_width(v, c, width, true, cs.content_horizontal_alignment());
        } else {
          html::style& style = *c->style(v, nullptr, 1);
          gool::geom::point_t<int> avail{width, d->height};
          html::element::compute_used_width(v, c, &style, avail);
          if (html::layout_data* cd = own_data(c)) c->set_x(sat(int64_t(cd->outer_border[0]) + cd->outer_padding[0]));
          c->set_outer_width(v, width);
        }
        c->vertical_metrics(v, {w, 0});
        if (!(d = data_of(self))) return 0;
        if (i < d->cells.size() && d->cells[i].element == cell.element) d->cells[i].x = c->position().x;
        if (spanning) continue;
      }
      cell_measure r = measure_height(v, c, w);
      if (!(d = data_of(self))) return 0;
      if (!spanning) {
        if (cell.first_row > 0) floor_gap(r.before, spacing);
        if (cell.first_row < rows - 1) floor_gap(r.after, spacing);
        if (cell_alignment(cs) == 6) {
          int ascent = 0, descent = 0, total = 0;
          c->baseline_metrics(v, ascent, descent, total);
          if (!(d = data_of(self))) return 0;
          if (ascent != 0 && size_t(cell.first_row) < d->row_baselines.size()) {
            std::pair<int, int>& b = d->row_baselines[size_t(cell.first_row)];
            b.first = std::max(b.first, ascent);
            b.second = std::max(b.second, descent);
            r.m.min = std::max(r.m.min, sat(int64_t(b.first) + b.second));
          }
        }
        d->rows.add_cell(cell.first_row, r.m, r.before, r.after);
      } else {
        r.m.flex = std::max(r.m.flex, 1);
        d->rows.add_spanning_cell(cell.first_row, cell.last_row, r.m, r.before, r.after);
      }
    }
  }
  const int64_t vertical = inner_y(d);
  int32_t content = sat(vertical + d->rows.min_total);
  d->min_content_height = content;
  d->max_content_height = sat(vertical + std::max(d->rows.min_total, d->rows.preferred_total));
  d->extent_width = sat(inner_x(d) + solved_length(d->columns));
  d->extent_height = content;
  return content;
}

int block_grid_class::layout_height(html::element* self, html::view* v, int h) const {
  grid_layout_data* d = data_of(self);
  if (!d) return 0;
  if (d->height != h) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->height = h;
  gool::geom::rect_t<int> client = self->client_rect(v);
  const int32_t key = client.height();
  if (d->cells.is_empty()) {
    d->client_height = key;
    return d->width;
  }
  if (d->min_content_height != not_set && d->max_content_height != not_set && d->client_height == key)
    return d->width;
  d->client_width = client.width();
  d->client_height = key;
  if (d->column_count() == 0 || d->row_count() == 0) return d->width;
  const html::style& s = used(self, v);
  d->content_offset_y = -solve_grid_tracks(d->rows, h, s.content_vertical_alignment());
  d->extent_height = sat(inner_y(d) + solved_length(d->rows));
  tool::array<grid_cell> cells = cells_of(d);
  for (size_t i = 0; i < cells.size(); ++i) {
    const grid_cell& cell = cells[i];
    html::element* c = cell.child();
    if (!c) continue;
    if (!(d = data_of(self))) return 0;
    const html::style& cs = used(c, v);
    int32_t height = span_size(d->rows, cell.first_row, cell.last_row);
    if (is_inline_display(enum_value(cs.display))) {
      int32_t baseline = not_set;
      if (cell.first_row == cell.last_row && size_t(cell.first_row) < d->row_baselines.size() &&
          d->row_baselines[size_t(cell.first_row)].first != 0)
        baseline = d->row_baselines[size_t(cell.first_row)].first;
      fit_child_height(v, c, height, true, cell_alignment(cs), baseline);
    } else {
      if (html::layout_data* cd = own_data(c)) c->set_y(sat(int64_t(cd->outer_border[1]) + cd->outer_padding[1]));
      c->set_outer_height(v, height);
    }
    if (!(d = data_of(self))) return 0;
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    int32_t cx = cell.x, cy = cd->y;
    if (i < d->cells.size() && d->cells[i].element == cell.element) {
      d->cells[i].y = cy;
      cx = d->cells[i].x;
    }
    int64_t x = int64_t(d->columns.at(cell.first_column).position) + d->inner_border[0] + d->inner_padding[0] + cx;
    int64_t y = int64_t(d->rows.at(cell.first_row).position) + cy + d->inner_border[1] + d->inner_padding[1];
    c->set_position({sat(x), sat(y)});
  }
  return own_data(self) ? own_data(self)->width : 0;
}

// ---- Baseline: the row rule over the grid's children.

float block_grid_class::baseline(html::element* self, html::view* v) const {
  float out = 0;
  if (block_horizontal_class::row_first_baseline(v, self, out)) return out;
  return element_class::baseline(self, v);
}

void block_grid_class::baseline_metrics(html::element* self, html::view* v, int& ascent, int& descent,
                                        int& total) const {
  float b = 0;
  if (!block_horizontal_class::row_first_baseline(v, self, b)) {
    element_class::baseline_metrics(self, v, ascent, descent, total);
    return;
  }
  html::element::sides i = self->outer_insets();
  int64_t all = int64_t(zero_if_unset(self->ldata->height)) + i.at[1] + i.at[3];
  total = sat(all);
  ascent = sat(int64_t(b));
  descent = sat(all - ascent);
}

}  // namespace html
