// Measures of one table cell for its row group: extras, width needs and height needs.
#include "html/layout/table_cells.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/table_grid.h"

namespace html::table_cells {

namespace {

using layout_px::not_set;
using layout_px::zero_if_unset;

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }
int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A length in pixels when it names a size of its own: auto, "*", percentages and unresolvable
// values give "not set".
int32_t declared(html::view* v, html::element* e, const html::length_value& l, bool vertical) {
  if (!l.is_set() || l.is_auto() || layout_px::is_flex(l) || l.unit() == html::length_value::percent) return not_set;
  int32_t px = vertical ? layout_px::height(v, e, l) : layout_px::width(v, e, l);
  return px == layout_px::inherit ? not_set : px;
}

}  // namespace

bool hidden(html::view* v, html::element* cell) {
  const html::style& s = used(cell, v);
  return !is_set(s.display) || s.display == display_none || enum_value(s.visibility) == visibility_none;
}

int32_t horizontal_extras(html::view* v, html::element* cell, bool collapsed) {
  return sat(int64_t(cell->outer_insets_x(v)) - cell->inner_insets_x(v) + cell->inner_insets_x_collapsible(v, collapsed));
}

int32_t vertical_extras(html::view* v, html::element* cell, bool collapsed) {
  return sat(int64_t(cell->outer_insets_y(v)) - cell->inner_insets_y(v) + cell->inner_insets_y_collapsible(v, collapsed));
}

width_needs measure_width(html::view* v, html::element* cell, bool collapsed) {
  html::ensure_styled(cell, v);
  width_needs out;
  int64_t h = horizontal_extras(v, cell, collapsed);
  out.min = sat(h + zero_if_unset(cell->min_width_contribution(v, not_set)));
  int32_t w = declared(v, cell, used(cell, v).width, false);
  out.max = sat(h + (w != not_set ? w : cell->max_content_width(v)));
  out.weight = table::percent_weight(used(cell, v).width);
  return out;
}

height_needs measure_height(html::view* v, html::element* cell, bool collapsed, bool spanning) {
  height_needs out;
  int64_t e = vertical_extras(v, cell, collapsed);
  int32_t h = declared(v, cell, used(cell, v).height, true);
  // A declared height is the least the cell takes, as min-height is.
  int32_t content = std::max({zero_if_unset(cell->min_content_height(v)), zero_if_unset(cell->used_min_height(v)),
                              h != not_set ? h : 0});
  out.min = sat(e + content);
  out.max = sat(e + (h != not_set ? h : 0));
  const html::length_value& l = used(cell, v).height;
  out.weight = spanning ? table::percent_weight(l) : layout_px::flex_weight(l);
  return out;
}

}  // namespace html::table_cells
