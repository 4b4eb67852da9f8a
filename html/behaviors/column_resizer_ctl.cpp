// The column resizer: the edge hit test of header cells, the nested drag loop and the widths it
// writes, across a flex boundary into the neighbour cell.
#include "html/behaviors/column_resizer_ctl.h"

#include <algorithm>
#include <cmath>

#include "gool/cursor.h"
#include "html/css/selector_queries.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/layout/element_extents.h"
#include "html/layout/layout_pixels.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

constexpr const char16_t* header_cells = u"thead>tr>th,thead>tr>td";
constexpr uint32_t main_button = 1;
constexpr int layout_table = 7, layout_fixed_table = 8;
constexpr rect whole_element{0, 0, -1, -1};
constexpr int32_t direction_rtl = 1;
constexpr int32_t max_width_px = 1 << 20;

html::style* style_of(html::view* v, html::element* e) {
  html::style* s = e->current_style();
  return s ? s : e->used_style(v, nullptr, 0);
}

bool is_rtl(html::view* v, html::element* e) {
  html::style* s = style_of(v, e);
  return s && s->direction == direction_rtl;
}

bool flex_width(html::view* v, html::element* e) {
  html::style* s = style_of(v, e);
  return s && html::layout_px::is_flex(s->width);
}

// A length that sets a bound (not unset, a keyword such as "none", or a flex weight).
bool is_bound(const html::length_value& l) {
  return l.is_set() && l.unit_code() != html::length_value::keyword && l.unit() != html::length_value::flex;
}

// The cell or a sibling before it (after it, going right) has a flex width.
bool flex_in_run(html::view* v, html::element* cell, bool before) {
  for (html::element* c = cell; c; c = before ? c->previous_element_sibling() : c->next_element_sibling())
    if (flex_width(v, c)) return true;
  return false;
}

int32_t width_of(const rect& r) { return r.right - r.left + 1; }

int32_t content_width(html::view* v, html::element* e) { return width_of(e->content_box(v, 0)); }

void set_cursor(html::event_mouse& evt) { evt.cursor = gool::cursor::stock(column_resizer_ctl::resize_cursor); }

bool send_gap_event(html::view* v, html::element* cell, const char16_t* name) {
  html::event_behavior evt(cell, cell, html::CUSTOM, 0);
  evt.custom_name = tool::wstring(tool::wchars(name));
  return v->send_event(evt);
}

}  // namespace

void column_resizer_ctl::detached(html::view*, html::element*) {
  cell = nullptr;
  dragging = false;
}

html::element* column_resizer_ctl::gap_at(html::view* v, html::element* e, html::element* target, point at) {
  if (!v || !e || !target) return nullptr;
  html::element* c = html::closest(target, tool::wchars(header_cells), 0);
  if (!c || !c->is_inside(e, false)) return nullptr;
  bool rtl = is_rtl(v, c);
  if (rtl ? !c->previous_element_sibling() && flex_in_run(v, c, false)
          : !c->next_element_sibling() && flex_in_run(v, c, true))
    return nullptr;
  html::style* s = style_of(v, c);
  if (!s) return nullptr;
  if (is_bound(s->min_width) && is_bound(s->max_width) &&
      html::layout_px::width(v, c, s->min_width) == html::layout_px::width(v, c, s->max_width))
    return nullptr;
  rect box = c->border_box(v, 4);
  rect reach = html::hit_insets(v, c);
  int32_t half = std::max(rtl ? reach.left : reach.right, min_half_width);
  int32_t edge = rtl ? box.left : box.right + 1;
  if (at.x < edge - half || at.x > edge + half) return nullptr;
  grab = rtl ? at.x - edge : edge - at.x;
  cell = c;
  return c;
}

bool column_resizer_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (dragging) return on_drag_mouse(v, e, evt);
  uint32_t code = evt.code_word & (html::EVENT_CODE_MASK | html::SINKING);
  point at = evt.view_position();
  switch (code) {
    case html::MOUSE_MOVE:
    case html::MOUSE_MOVE | html::SINKING:
    case html::MOUSE_CHECK:
    case html::MOUSE_CHECK | html::SINKING:
      if (!gap_at(v, e, evt.target.ptr(), at)) return false;
      set_cursor(evt);
      return true;
    case html::MOUSE_DCLICK:
    case html::MOUSE_TCLICK: {
      html::element* c = gap_at(v, e, evt.target.ptr(), at);
      if (!c) return false;
      tool::handle<html::element> hold(c);
      return send_gap_event(v, c, code == html::MOUSE_DCLICK ? u"doubleclick-gap" : u"tripleclick-gap");
    }
    case html::MOUSE_DOWN | html::SINKING:
      if (evt.buttons() != main_button || !gap_at(v, e, evt.target.ptr(), at)) return false;
      set_cursor(evt);
      track(v, e);
      return true;
    default: return false;
  }
}

bool column_resizer_ctl::track(html::view* v, html::element* e) {
  if (!cell || !v || !e) return false;
  // Script runs between the steps: the behaviour, its element and the cell stay alive until the
  // loop is done, whatever a handler removes.
  tool::handle<html::ctl> hold_self(this);
  tool::handle<html::element> hold_element(e);
  tool::handle<html::element> c = cell;
  tool::handle<html::view> hold_view(v);
  dragging = true;
  v->set_capture(c);
  while (dragging) {
    if (!v->do_event()) break;
    // A cell or element taken out of the document ends the drag.
    if (!c->document() || c->view() != v || !e->document() || !c->is_inside(e, false)) {
      dragging = false;
      v->release_capture_of(c);
      return false;
    }
    if (v->get_capture() != c.ptr()) {
      dragging = false;
      return false;
    }
  }
  dragging = false;
  v->release_capture_of(c);
  return true;
}

int32_t column_resizer_ctl::content_width_at(html::view* v, html::element* e, int32_t x) {
  rect box = cell->border_box(v, 4);
  int32_t f = is_rtl(v, e) ? box.right + 1 - x + grab : x + grab - box.left;
  html::element::sides in = cell->inner_insets();
  double q = double(f) - in.at[0] - in.at[2];
  if (html::style* s = style_of(v, cell)) {
    if (is_bound(s->min_width)) q = std::max(q, double(html::layout_px::width(v, cell, s->min_width)));
    if (is_bound(s->max_width)) q = std::min(q, double(html::layout_px::width(v, cell, s->max_width)));
  }
  return int32_t(std::lround(q));
}

bool column_resizer_ctl::on_drag_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  uint32_t code = evt.code_word & (html::EVENT_CODE_MASK | html::SINKING);
  if (evt.code() == html::MOUSE_UP) {
    dragging = false;
    set_cursor(evt);
    return true;
  }
  if (evt.code() == html::MOUSE_CHECK) {
    set_cursor(evt);
    return true;
  }
  if (code != (html::MOUSE_MOVE | html::SINKING)) return false;
  set_cursor(evt);
  if (!(evt.buttons() & main_button) || !cell) {
    dragging = false;
    return false;
  }
  // Never below zero, and small enough that the thousandths fit the length.
  int32_t width = std::clamp(content_width_at(v, e, evt.view_position().x), 0, max_width_px);
  if (width == content_width(v, cell)) return true;
  if (!resize_to(v, e, width)) dragging = false;
  return true;
}

bool column_resizer_ctl::resize_to(html::view* v, html::element* e, int32_t width) {
  tool::handle<html::element> target = cell;
  if (html::element* next = cell->next_element_sibling())
    if (flex_in_run(v, cell, true)) {
      width = content_width(v, next) + content_width(v, cell) - width;
      target = next;
    }
  target->set_runtime_style_property(v, tool::chars("width"),
                                     tool::value::make_length(width * 1000, html::length_value::ppx));
  html::element* table = e;
  while (table && table->layout_kind() != layout_table && table->layout_kind() != layout_fixed_table)
    table = table->parent();
  if (!table) return false;
  tool::handle<html::element> hold(table);
  table->reset_layout(v);
  table->ensure_measured(v);
  v->refresh_area(table, whole_element);
  v->update_now();
  html::event_behavior changed(target, target, html::UI_STATE_CHANGED, 0);
  v->queue_event(changed, false);
  return true;
}

namespace {
tool::handle<html::ctl> make_column_resizer(html::element*) { return new column_resizer_ctl(); }
}  // namespace

void register_column_resizer_maker() {
  html::set_behavior_maker(tool::chars("column-resizer"), make_column_resizer);
  html::ensure_maker_factory(tool::chars("column-resizer"));
}

}  // namespace html::behavior
