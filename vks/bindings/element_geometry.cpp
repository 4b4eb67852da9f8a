// Element geometry for scripts: the element's boxes in several coordinate systems and the
// distances between two of its boxes, its scroll position and scrolling, point mapping, hit
// testing inside it, out-of-flow placement (also in a window of its own), and the rows and
// columns of table-like layouts.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "html/dom/block.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/block_flow_h.h"
#include "html/layout/block_flow_v.h"
#include "html/layout/block_hit_testing.h"
#include "html/layout/block_horizontal.h"
#include "html/layout/element_extents.h"
#include "html/layout/grid/block_grid.h"
#include "html/layout/layout_factory.h"
#include "html/layout/table_classes.h"
#include "html/view/element_scrolling.h"
#include "html/view/view.h"
#include "vks/bindings/binding_names.h"
#include "vks/bindings/rect_parts.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/node_class.h"
#include "vks/bindings/query_functions.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
point add(point a, point b) { return {sat(int64_t(a.x) + b.x), sat(int64_t(a.y) + b.y)}; }
point sub(point a, point b) { return {sat(int64_t(a.x) - b.x), sat(int64_t(a.y) - b.y)}; }
rect shifted(const rect& r, point by) {
  return {sat(int64_t(r.left) + by.x), sat(int64_t(r.top) + by.y), sat(int64_t(r.right) + by.x),
          sat(int64_t(r.bottom) + by.y)};
}

struct names {
  value left = symbol_of("left"), top = symbol_of("top"), right = symbol_of("right"), bottom = symbol_of("bottom"),
        width = symbol_of("width"), height = symbol_of("height"), rect = symbol_of("rect"), rectw = symbol_of("rectw"),
        position = symbol_of("position"), dimension = symbol_of("dimension"), intrinsics = symbol_of("intrinsics"),
        margin = symbol_of("margin"), border = symbol_of("border"), padding = symbol_of("padding"),
        client = symbol_of("client"), clip = symbol_of("clip"), inner = symbol_of("inner"),
        content = symbol_of("content"), icon = symbol_of("icon"), caret = symbol_of("caret"), self = symbol_of("self"),
        parent = symbol_of("parent"), container = symbol_of("container"), root = symbol_of("root"),
        view = symbol_of("view"), screen = symbol_of("screen"), attached_window = symbol_of("attached-window"),
        detached_window = symbol_of("detached-window"), detached_topmost_window = symbol_of("detached-topmost-window");
};
const names& sym() {
  static const names n;
  return n;
}

// A symbol outside the predefined block, or no symbol at all, is the argument's default.
value name_or(value v, value fallback) { return is_binding_name(v) ? v : fallback; }

// The live element of the receiver with its view; null for a dead element or one without a view.
html::element* element_in_view(VM* vm, value self, html::view*& v) {
  html::element* e = machine(vm)->element_of(self);
  v = e ? e->view() : nullptr;
  return v ? e : nullptr;
}

void ensure_measured(html::element* e, html::view* v) {
  if (!e->is_laid_out(v)) e->ensure_measured(v);
}

// ---- Boxes

rect inner_box(html::element* e) {
  point s = e->size();
  return {0, 0, sat(int64_t(s.x) - 1), sat(int64_t(s.y) - 1)};
}

bool has_layout_data(html::element* e) { return !e->ldata->is_shared_default(); }

// The content rectangle layout reports ({0, 0, content width - 1, content height - 1}) at the
// element's content origin.
rect content_rect(html::element* e, html::view* v) {
  html::element_scrolling::geometry g;
  if (!html::element_scrolling::geometry_of(e, v, g)) return {0, 0, -1, -1};
  return shifted(g.content, e->content_origin_box(v).origin());
}

// The rectangle of a box name in the element's own coordinates; other names give the inner box.
rect box_of(html::element* e, html::view* v, value box) {
  const names& n = sym();
  if (box == n.margin) return e->margin_box(v, 0);
  if (box == n.border) return e->border_box(v, 0);
  if (box == n.padding) return e->padding_box(v, 0);
  if (box == n.client) return e->client_rect(v);
  if (box == n.clip) return shifted(html::box_by_keyword(v, e), e->content_box(v, 0).origin());
  if (box == n.content) return content_rect(e, v);
  if (box == n.icon) return has_layout_data(e) ? e->ldata->content_image : inner_box(e);
  if (box == n.caret) {
    rect r{0, 0, -1, -1};
    if (!e->ask_behaviors(v, r)) r = {0, 0, -1, -1};
    return r;
  }
  return inner_box(e);
}

// The container the `layoutParent` property names: the document for a fixed element, the
// positioning container for an absolute one, else the layout parent; null without a parent.
html::element* layout_container(html::element* e, html::view* v) {
  if (!attached_parent(e)) return nullptr;
  html::element* c = nullptr;
  if (e->is_fixed(v))
    c = e->document();
  else if (e->is_absolute(v))
    c = e->positioning_container(v);
  return c ? c : e->layout_parent(v);
}

// The offset of a coordinate system from the element's own; none for a name that is no
// coordinate system.
point system_offset(html::element* e, html::view* v, value system) {
  const names& n = sym();
  if (system == n.parent) {
    html::element* p = attached_parent(e);
    return p ? sub(e->document_position(v), p->document_position(v)) : point{};
  }
  if (system == n.content) {
    html::element* p = attached_parent(e);
    if (!p) return {};
    return sub(add(e->document_position(v), p->scroll_position()), p->document_position(v));
  }
  if (system == n.container) {
    html::element* c = layout_container(e, v);
    return c ? sub(e->document_position(v), c->document_position(v)) : point{};
  }
  if (system == n.root) return e->document_position(v);
  if (system == n.view) return e->view_position(v);
  if (system == n.screen) return add(e->view_position(v), v->screen_origin());
  return {};
}

bool is_box_name(value v) {
  const names& n = sym();
  return v == n.margin || v == n.border || v == n.padding || v == n.client || v == n.inner;
}

// The four first cached intrinsic sizes in their stored order, 0 while not computed.
value intrinsics_of(VM* vm, html::element* e) {
  int32_t at[4] = {0, 0, 0, 0};
  if (has_layout_data(e)) {
    const html::layout_data& d = *e->ldata;
    const int32_t stored[4] = {d.min_content_width, d.min_content_height, d.max_content_width, d.max_content_height};
    for (int i = 0; i < 4; ++i) at[i] = stored[i] == html::layout_data::not_set ? 0 : stored[i];
  }
  return make_value_list4(vm, int_value(at[0]), int_value(at[1]), int_value(at[2]), int_value(at[3]));
}

// box([part[, box[, relative-to]]]): defaults #left, #inner, #self.
value element_box(VM* vm, value self, value) {
  const names& n = sym();
  value part = name_or(arg_at(vm, 0), n.left);
  value box = name_or(arg_at(vm, 1), n.inner);
  value system = name_or(arg_at(vm, 2), n.self);
  html::view* v = nullptr;
  html::element* e = element_in_view(vm, self, v);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  ensure_measured(e, v);
  rect first = box_of(e, v, box);
  if (is_box_name(system)) {
    // Distances from the first box to the second, each side measured inwards.
    rect second = box_of(e, v, system);
    rect d{sat(int64_t(second.left) - first.left), sat(int64_t(second.top) - first.top),
           sat(int64_t(first.right) - second.right), sat(int64_t(first.bottom) - second.bottom)};
    if (part == n.left) return int_value(d.left);
    if (part == n.top) return int_value(d.top);
    if (part == n.right) return int_value(d.right);
    if (part == n.bottom) return int_value(d.bottom);
    if (part == n.rect)
      return make_value_list4(vm, int_value(d.left), int_value(d.top), int_value(d.right), int_value(d.bottom));
    return UNDEFINED_VALUE;
  }
  if (part == n.intrinsics) return intrinsics_of(vm, e);
  return rect_part(vm, shifted(first, system_offset(e, v, system)), part);
}

// ---- Scrolling

// scroll([part]): the scroll position and the distances still to scroll, after the pending
// updates.
value element_scroll(VM* vm, value self, value) {
  const names& n = sym();
  value part = name_or(arg_at(vm, 0), n.left);
  html::view* v = nullptr;
  html::element* e = element_in_view(vm, self, v);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  v->updates.flush(v);
  if (!e->view()) return UNDEFINED_VALUE;
  rect client = e->client_rect(v);
  point at = e->scroll_position();
  // Right and bottom are what can still be scrolled: up to the last position the layout lets the
  // element take (a scroll bar stops a pixel before the content end), none past the content.
  html::element_scrolling::geometry g;
  point last = html::element_scrolling::geometry_of(e, v, g) ? g.last : point{};
  int32_t cw = client.width(), ch = client.height();
  int32_t l = at.x, t = at.y;
  int32_t r = sat(int64_t(last.x) - at.x), b = sat(int64_t(last.y) - at.y);
  if (part == n.left) return int_value(l);
  if (part == n.top) return int_value(t);
  if (part == n.right) return int_value(r);
  if (part == n.bottom) return int_value(b);
  if (part == n.width) return int_value(cw);
  if (part == n.height) return int_value(ch);
  if (part == n.rect) return make_value_list4(vm, int_value(l), int_value(t), int_value(r), int_value(b));
  if (part == n.rectw) return make_value_list4(vm, int_value(l), int_value(t), int_value(cw), int_value(ch));
  if (part == n.position) return make_value_list2(vm, int_value(l), int_value(t));
  return UNDEFINED_VALUE;
}

// Whether the view's update queue holds a layout change for the element or one of its
// ancestors (a repaint leaves the layout as it is).
bool update_pending_over(html::view* v, html::element* e) {
  for (const html::update_queue::entry& u : v->updates.entries)
    if (u.element && u.level > html::update_repaint && u.level <= html::update_resolve_style &&
        e->is_inside(u.element.ptr(), true))
      return true;
  for (const tool::handle<html::element>& r : v->updates.relayout_list)
    if (r && e->is_inside(r.ptr(), true)) return true;
  return false;
}

// scrollTo(x, y[, smooth[, second flag]]): the element's scroll operation under the view's lock.
value element_scroll_to(VM* vm, value self, value) {
  int32_t x = 0, y = 0;
  uint8_t smooth = 0, other = 0;
  get_args(vm, "**ii|BB", &x, &y, &smooth, &other);
  html::view* v = nullptr;
  html::element* e = element_in_view(vm, self, v);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  std::lock_guard<std::recursive_mutex> lock(v->view_lock);
  // While an update is pending for the element or above it, its layout may be stale (content
  // just added, say): the request waits for the next update, which applies it to the new layout.
  if (update_pending_over(v, e)) {
    v->updates.defer_scroll_to(e, {x, y}, smooth, other);
    v->request_idle();
  } else {
    e->set_scroll_position(v, {x, y}, smooth != 0);
  }
  return UNDEFINED_VALUE;
}

// scrollToView([to top[, animate]]): immediate (mode 2) or animated (mode 3).
value element_scroll_to_view(VM* vm, value self, value) {
  uint8_t to_top = 0, animate = 1;
  get_args(vm, "**|BB", &to_top, &animate);
  html::view* v = nullptr;
  html::element* e = element_in_view(vm, self, v);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  v->scroll_to_view(e, to_top != 0, animate ? 3 : 2);
  return UNDEFINED_VALUE;
}

// ---- Point mapping

// The x, y arguments (integers) of a mapping; false for a dead element or one without a view.
html::element* point_call(VM* vm, value self, html::view*& v, point& pt) {
  get_args(vm, "**ii", &pt.x, &pt.y);
  return element_in_view(vm, self, v);
}

value point_value(VM* vm, point pt) { return make_value_list2(vm, int_value(pt.x), int_value(pt.y)); }

value element_translate(VM* vm, value self, value) {
  html::view* v = nullptr;
  point pt;
  html::element* e = point_call(vm, self, v, pt);
  return e ? point_value(vm, e->to_content_point(v, pt)) : UNDEFINED_VALUE;
}

value element_inverse_translate(VM* vm, value self, value) {
  html::view* v = nullptr;
  point pt;
  html::element* e = point_call(vm, self, v, pt);
  if (!e) return UNDEFINED_VALUE;
  e->untransform_point(v, pt);  // a singular transform maps nothing back: the point stays
  return point_value(vm, pt);
}

value element_map_local_to_view(VM* vm, value self, value) {
  html::view* v = nullptr;
  point pt;
  html::element* e = point_call(vm, self, v, pt);
  return e ? point_value(vm, e->local_to_view(v, pt)) : UNDEFINED_VALUE;
}

value element_map_view_to_local(VM* vm, value self, value) {
  html::view* v = nullptr;
  point pt;
  html::element* e = point_call(vm, self, v, pt);
  return e ? point_value(vm, e->view_to_local(v, pt)) : UNDEFINED_VALUE;
}

// find(x, y): the element under the point inside this one.
value element_find(VM* vm, value self, value) {
  html::view* v = nullptr;
  point pt;
  html::element* e = point_call(vm, self, v, pt);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  ensure_measured(e, v);
  html::element* found = e->element_at(v, pt, true);
  return found ? machine(vm)->wrap_element(found) : UNDEFINED_VALUE;
}

// ---- Out-of-flow placement

// move(): back into the flow. move(x, y[, options]) and move(x, y, width, height[, options]):
// out of the flow at the point of the first origin given, in the window mode given.
value element_move(VM* vm, value self, value) {
  const names& n = sym();
  html::view* v = nullptr;
  html::element* e = element_in_view(vm, self, v);
  int count = argn(vm);
  point pt, size;
  bool sized = count >= 4 && is_int(arg_at(vm, 2)) && is_int(arg_at(vm, 3));
  if (count > 0) {
    if (sized)
      get_args(vm, "**iiii", &pt.x, &pt.y, &size.x, &size.y);
    else
      get_args(vm, "**ii", &pt.x, &pt.y);
  }
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  // Showing or closing a window for the element can run script handlers, which may collect.
  protector_t hold_self(vm, self);
  if (count == 0) {
    v->land(e);
    return self;
  }
  value origin = UNDEFINED_VALUE;
  int mode = 1, option = 0;
  for (int i = sized ? 4 : 2; i < count && i < (sized ? 7 : 5); ++i) {
    value o = arg_at(vm, i);
    if (o == n.screen || o == n.root || o == n.view || o == n.parent || o == n.self) {
      if (origin == UNDEFINED_VALUE) origin = o;
    } else if (o == n.attached_window || o == TRUE_VALUE) {
      mode = 2;
    } else if (o == n.detached_window) {
      mode = 3;
    } else if (o == n.detached_topmost_window) {
      mode = 4;
    } else if (is_int(o)) {
      option = to_int(o);
    }
  }
  if (origin == n.screen) {
    pt = sub(pt, v->screen_origin());
  } else if (origin == n.root) {
    html::element* d = e->document();
    if (!d) d = v->current_document();
    if (d) pt = add(pt, d->view_position(v));
  } else if (origin == n.parent) {
    if (html::element* p = attached_parent(e)) pt = add(pt, p->view_position(v));
  } else if (origin == n.self) {
    pt = add(pt, e->view_position(v));
  }
  if (!v->current_document()) return UNDEFINED_VALUE;
  v->take_off(e, pt, sized ? &size : nullptr, mode, option);
  return self;
}

// ---- Rows and columns

// The cells of a row (or column) and its start and end as the element's layout class keeps them.
void line_cells(html::element* e, bool row, int index, html::element_list& out) {
  switch (e->layout_kind()) {
    case html::kind_horizontal:
      if (row) {
        for (int c = 0; c < e->column_count(); ++c) out.push(tool::handle<html::element>(e->cell_at(0, c)));
      } else {
        out.push(tool::handle<html::element>(e->cell_at(0, index)));
      }
      return;
    case html::kind_horizontal_wrap:
      row ? html::block_horizontal_wrap_class::row_children(e, index, out)
          : html::block_horizontal_wrap_class::column_children(e, index, out);
      return;
    case html::kind_vertical_wrap:
      row ? html::block_vertical_wrap_class::row_children(e, index, out)
          : html::block_vertical_wrap_class::column_children(e, index, out);
      return;
    case html::kind_grid:
      row ? html::block_grid_class::elements_of_row(e, index, out)
          : html::block_grid_class::elements_of_column(e, index, out);
      return;
    case html::kind_table_body:
      row ? html::block_table_body_class::row_cells(e, index, out)
          : html::block_table_body_class::column_cells(e, index, out);
      return;
    default:
      // The children of other layouts are the rows of one column.
      if (row)
        html::block_collect_row(e, index, out);
      else
        for (int r = 0; r < e->row_count(); ++r) out.push(tool::handle<html::element>(e->cell_at(r, index)));
      return;
  }
}

bool line_extent(html::element* e, html::view* v, bool row, int index, int32_t& start, int32_t& end) {
  switch (e->layout_kind()) {
    case html::kind_horizontal:
      if (!row) return html::block_horizontal_class::column_extent(v, e, index, start, end);
      html::block_horizontal_class::row_extent(e, start, end);
      return true;
    case html::kind_horizontal_wrap:
      return row ? html::block_horizontal_wrap_class::row_extent(e, index, start, end)
                 : html::block_horizontal_wrap_class::column_extent(v, e, index, start, end);
    case html::kind_vertical_wrap:
      return row ? html::block_vertical_wrap_class::row_extent(v, e, index, start, end)
                 : html::block_vertical_wrap_class::column_extent(v, e, index, start, end);
    case html::kind_grid:
      return row ? html::block_grid_class::row_extent(e, index, start, end)
                 : html::block_grid_class::column_extent(e, index, start, end);
    case html::kind_table_body:
      return row ? html::block_table_body_class::row_extent(e, index, start, end)
                 : html::block_table_body_class::column_extent(e, index, start, end);
    default:
      if (!html::block_class::of(e)) return false;
      if (row) return html::block_row_extent(v, e, index, start, end);
      html::block_column_extent(e, start, end);
      return true;
  }
}

// The element measured, for the queries that read its layout; null for a dead element, and with
// `needs_view` for one without a view.
html::element* laid_out(VM* vm, value self, bool needs_view) {
  html::element* e = machine(vm)->element_of(self);
  html::view* v = e ? e->view() : nullptr;
  if (v) ensure_measured(e, v);
  return v || !needs_view ? e : nullptr;
}

value line_list(VM* vm, value self, bool row) {
  int32_t index = 0;
  get_args(vm, "**i", &index);
  html::element* e = laid_out(vm, self, true);
  if (!e) return UNDEFINED_VALUE;
  int count = row ? e->row_count() : e->column_count();
  if (index < 0 || index >= count) return NULL_VALUE;
  html::element_list cells;
  line_cells(e, row, index, cells);
  return element_list_of(machine(vm), cells);
}

value line_extent_value(VM* vm, value self, bool row) {
  int32_t index = 0;
  get_args(vm, "**i", &index);
  html::element* e = laid_out(vm, self, true);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  int count = row ? e->row_count() : e->column_count();
  int32_t start = 0, end = -1;
  if (index < 0 || index >= count || !line_extent(e, v, row, index, start, end)) return UNDEFINED_VALUE;
  return make_value_list2(vm, int_value(start), int_value(end >= start ? sat(int64_t(end) - start + 1) : 0));
}

value element_row(VM* vm, value self, value) { return line_list(vm, self, true); }
value element_column(VM* vm, value self, value) { return line_list(vm, self, false); }
value element_row_y(VM* vm, value self, value) { return line_extent_value(vm, self, true); }
value element_column_x(VM* vm, value self, value) { return line_extent_value(vm, self, false); }

// removeRows(index[, count]) and removeColumns: accepted and ignored.
value element_remove_lines(VM* vm, value, value) {
  int32_t index = 0, count = 1;
  get_args(vm, "**i|i", &index, &count);
  return UNDEFINED_VALUE;
}

value get_rows(VM* vm, value self, value) {
  html::element* e = laid_out(vm, self, false);
  return e ? int_value(e->row_count()) : NULL_VALUE;
}

value get_columns(VM* vm, value self, value) {
  html::element* e = laid_out(vm, self, false);
  return e ? int_value(e->column_count()) : NULL_VALUE;
}

native_method_def method_rows[] = {
    VKS_METHOD("find", element_find),
    VKS_METHOD("box", element_box),
    VKS_METHOD("scroll", element_scroll),
    VKS_METHOD("scrollTo", element_scroll_to),
    VKS_METHOD("scrollToView", element_scroll_to_view),
    VKS_METHOD("translate", element_translate),
    VKS_METHOD("inverseTranslate", element_inverse_translate),
    VKS_METHOD("move", element_move),
    VKS_METHOD("row", element_row),
    VKS_METHOD("column", element_column),
    VKS_METHOD("rowY", element_row_y),
    VKS_METHOD("columnX", element_column_x),
    VKS_METHOD("removeColumns", element_remove_lines),
    VKS_METHOD("removeRows", element_remove_lines),
    VKS_METHOD("mapLocalToView", element_map_local_to_view),
    VKS_METHOD("mapViewToLocal", element_map_view_to_local),
    VKS_END_METHODS,
};

native_property_def property_rows[] = {
    VKS_PROPERTY("rows", get_rows, nullptr),
    VKS_PROPERTY("columns", get_columns, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

element_rows element_geometry_rows() { return {method_rows, property_rows}; }

}  // namespace vks
