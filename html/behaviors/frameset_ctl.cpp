// The frame set: "cols"/"rows" lists applied to the panes, the splitter drags along the split
// axis (left-to-right columns, right-to-left columns around a filler pane, rows), shrink scaling
// and the script face (the passport "frameset" and the by-name "framesetState").
#include "html/behaviors/frameset_ctl.h"

#include <cstdint>
#include <vector>

#include "gool/cursor.h"
#include "html/css/length_value.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/layout/layout_pixels.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/member_def.h"

namespace html::behavior {

namespace {

using namespace attribute_names;
using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;
using point = gool::geom::point_t<int>;

constexpr uint32_t main_button = 1;
constexpr int32_t flow_horizontal = 2;
constexpr int32_t direction_rtl = 1;
constexpr uint32_t update_full = 3;
constexpr gool::geom::rect_t<int> whole{0, 0, -1, -1};
constexpr int32_t one_star = 1000;

html::style* style_of(html::view* v, html::element* e) { return e->used_style(v, nullptr, 0); }

// The frame set drops its layout and is measured again, so that the panes follow the sizes just
// written (its own clipping makes it a layout root that a pane's update request does not reach).
void remeasure(html::view* v, html::element* e) {
  v->flush_updates_now();
  e->ensure_measured(v);
  if (html::layout_data* d = e->ldata.ptr(); d && !d->is_shared_default()) {
    int32_t w = d->width, h = d->height;
    e->set_width(v, w);
    e->set_height(v, h);
  }
  v->refresh_area(e, whole);
}

bool is_splitter(const html::element* c) { return c->tag_id() == html::tag::t_hr || c->tag_id() == html::tag::t_splitter; }

// The splitter child of the frame set that holds the target, or null.
html::element* splitter_of(html::element* e, html::element* target) {
  for (html::element* t = target; t && t != e; t = t->parent())
    if (t->parent() == e) return is_splitter(t) ? t : nullptr;
  return nullptr;
}

const html::length_value& declared(html::view* v, html::element* p, bool widths) {
  static const html::length_value none;
  html::style* s = style_of(v, p);
  return s ? (widths ? s->width : s->height) : none;
}

bool flex_size(html::view* v, html::element* p, bool widths) { return html::layout_px::is_flex(declared(v, p, widths)); }

// The pane's content size along the axis (the runtime style sets the content box).
int32_t size_of(html::view* v, html::element* p, bool widths) {
  point s = p->size();
  int32_t n = widths ? s.x - p->inner_insets_x(v) : s.y - p->inner_insets_y(v);
  return n < 0 ? 0 : n;
}

int32_t min_size_of(html::view* v, html::element* p, bool widths) {
  int32_t m = widths ? p->used_min_width(v) : p->used_min_height(v);
  return m == html::layout_px::not_set || m == html::layout_px::no_limit ? 0 : m;
}

int32_t min_content_of(html::view* v, html::element* e, bool widths) {
  int32_t m = widths ? e->min_content_width(v) : e->min_content_height(v);
  return m == html::layout_px::not_set || m == html::layout_px::no_limit || m < 0 ? 0 : m;
}

void set_size(html::view* v, html::element* p, bool widths, const value& length) {
  p->set_runtime_style_property(v, widths ? tool::chars("width") : tool::chars("height"), length);
}

value pixels(int32_t px) { return value::make_length(int32_t(int64_t(px) * 1000), html::length_value::ppx); }
value stars(int32_t thousandths) { return value::make_length(thousandths, html::length_value::flex); }

// A single pane fills the frame set both ways.
void fill(html::view* v, html::element* p) {
  set_size(v, p, true, stars(one_star));
  set_size(v, p, false, stars(one_star));
}

// The pointer along both axes in the frame set's own box.
point local(html::view* v, html::element* e, html::event_mouse& evt) {
  point at = evt.view_position(), origin = e->view_position(v);
  return {at.x - origin.x, at.y - origin.y};
}

point pane_origin(html::view* v, html::element* e, html::element* p) {
  point at = p->view_position(v), origin = e->view_position(v);
  return {at.x - origin.x, at.y - origin.y};
}

// After a drag step: the resized pane gets its new size, the filler (when there is one) "1*", every
// other pane its present size in pixels; without a filler flex panes keep their weight. Sizes are
// read before any is written, since each write drops the layout.
void write_sizes(html::view* v, const tool::array<html::element*>& panes, html::element* resized_pane,
                 int32_t size, int32_t filler, bool widths) {
  std::vector<int32_t> now;
  std::vector<bool> flex;
  for (html::element* q : panes) {
    now.push_back(size_of(v, q, widths));
    flex.push_back(flex_size(v, q, widths));
  }
  for (size_t i = 0; i < panes.size(); ++i) {
    html::element* q = panes[i];
    if (q == resized_pane)
      set_size(v, q, widths, pixels(size));
    else if (int32_t(i) == filler)
      set_size(v, q, widths, stars(one_star));
    else if (filler >= 0 || !flex[i])
      set_size(v, q, widths, pixels(now[i]));
    q->reset_style();
  }
}

frame_set_ctl* frameset_of(vom_asset_t* a) {
  return dynamic_cast<frame_set_ctl*>(static_cast<html::ctl*>(static_cast<Velkin::om::iasset*>(a)));
}

int32_t get_state(vom_asset_t* a, VALUE* out) {
  frame_set_ctl* f = frameset_of(a);
  if (!f) return 0;
  *reinterpret_cast<value*>(out) = f->state();
  return 1;
}
int32_t put_state(vom_asset_t* a, const VALUE* in) {
  frame_set_ctl* f = frameset_of(a);
  return f && f->set_state(*reinterpret_cast<const value*>(in)) ? 1 : 0;
}

passport_def frameset_passport("frameset", {member_def("state", &get_state, &put_state)});

}  // namespace

vom_passport_t* frame_set_ctl::asset_get_passport() { return frameset_passport.get(); }

tool::chars frame_set_ctl::name() const { return tool::chars("frame-set"); }

bool frame_set_ctl::is_focusable(html::element* e) { return e && (e->state & html::state_disabled) == 0; }

bool frame_set_ctl::columns(html::view* v, html::element* e) {
  html::style* s = style_of(v, e);
  return s && s->flow == flow_horizontal;
}

tool::array<html::element*> frame_set_ctl::collect_panes(html::view* v, html::element* e) {
  tool::array<html::element*> panes;
  for (html::element* c = e ? e->first_element_child() : nullptr; c; c = c->next_element_sibling())
    if (!is_splitter(c) && c->is_visible(v)) panes.push(c);
  return panes;
}

void frame_set_ctl::apply_list(html::view* v, html::element* e, tool::wchars text, bool widths) {
  tool::array<html::element*> panes = collect_panes(v, e);
  size_t i = 0;
  for (tool::wchars rest = text; i < panes.size(); ++i) {
    ptrdiff_t comma = rest.index_of(u',');
    tool::wchars token = (comma < 0 ? rest : rest.sub(0, size_t(comma))).trim();
    html::length_value l;
    l.parse(token, 0);
    if (l.unit_code() == html::length_value::percent) {
      // Whole percent, as a share of one "*": 50% is 0.5*, 33.3% is 0.33*.
      int32_t whole_percent = l.number() / 1000;
      set_size(v, panes[i], widths, stars(whole_percent < 0 ? 0 : whole_percent * 10));
    } else if (l.is_set()) {
      set_size(v, panes[i], widths, l.to_value());
    }
    panes[i]->reset_style();
    if (comma < 0) break;
    rest = rest.sub(size_t(comma) + 1);
  }
}

bool frame_set_ctl::attached(html::view* v, html::element* e) {
  element = e;
  if (!e) return true;
  tool::wstring cols = e->attributes.get(a_cols), rows = e->attributes.get(a_rows);
  bool applied = false;
  if (!cols.is_empty()) {
    apply_list(v, e, cols.view(), true);
    applied = true;
  } else if (!rows.is_empty()) {
    apply_list(v, e, rows.view(), false);
    applied = true;
  }
  if (applied) {
    e->reset_layout(v);
    html::view::update(v, e, update_full);
  }
  return true;
}

bool frame_set_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (!v || evt.is_sinking()) return false;
  html::element* target = evt.target.ptr();
  if (evt.code() == VISUAL_STATUS_CHANGED && target && target->parent() == e) {
    tool::array<html::element*> panes = collect_panes(v, e);
    if (panes.size() == 1) {
      fill(v, panes[0]);
      panes[0]->reset_style();
      last_size = 100000;
      on_size(v, e);
    } else {
      v->request_update(e, update_full);
    }
  } else if (evt.code() == CONTENT_CHANGED && target == e && (evt.reason() & 1) != 0) {
    attached(v, e);
  }
  return false;
}

bool frame_set_ctl::on_size(html::view* v, html::element* e) {
  if (!v || !e) return false;
  bool widths = columns(v, e);
  int32_t current = size_of(v, e, widths);
  // A frame set whose layout was just dropped reports no size: nothing to scale, nothing to keep.
  if (current <= 0) return false;
  int32_t minimum = min_content_of(v, e, widths);
  if (current < last_size && minimum > 0 && current < minimum) {
    tool::array<html::element*> panes = collect_panes(v, e);
    std::vector<int32_t> now;
    for (html::element* p : panes) now.push_back(flex_size(v, p, widths) ? -1 : size_of(v, p, widths));
    for (size_t i = 0; i < panes.size(); ++i) {
      if (now[i] >= 0) {
        v->refresh_area(panes[i], whole);
        set_size(v, panes[i], widths, pixels(int32_t(int64_t(now[i]) * current / minimum)));
      }
      panes[i]->reset_style();
    }
  }
  last_size = current;
  return false;
}

int32_t frame_set_ctl::resized(html::view* v, html::element* e, html::element* p, int32_t& d, bool widths) {
  if (d > 0) {
    int32_t room = size_of(v, e, widths), minimum = min_content_of(v, e, widths);
    if (int64_t(d) + minimum > room) d = room - minimum;
  }
  int32_t now = size_of(v, p, widths);
  if (d < 0) {
    int32_t floor = min_size_of(v, p, widths);
    if (now + d < floor) d = floor - now;
  }
  int32_t n = now + d;
  return n < 0 ? -1 : n;
}

// A move of the held boundary in the columns (left to right) or the rows: the pane beside a flexible
// one is resized, else the pane before the boundary; the others keep their sizes.
bool frame_set_ctl::move_boundary(html::view* v, html::element* e, html::event_mouse& evt,
                                  const tool::array<html::element*>& panes, int32_t at, bool widths) {
  int32_t count = int32_t(panes.size());
  int32_t b = drag_boundary;
  if (b < 0 || b > count - 1) return false;
  evt.cursor = gool::cursor::stock(widths ? cursor_columns : cursor_rows);
  int32_t resized_index;
  if (flex_size(v, panes[size_t(b)], widths)) {
    bool last = b == count - 1;
    resized_index = last ? b - 1 : b + 1;
    drag_side = last ? 1 : 0;
  } else {
    resized_index = b;
    drag_side = 1;
  }
  if (resized_index < 0 || resized_index >= count) return false;
  html::element* p = panes[size_t(resized_index)];
  int32_t d = drag_side ? at - drag_origin : drag_origin - at;
  int32_t n = resized(v, e, p, d, widths);
  if (n < 0) return false;
  drag_origin += drag_side ? d : -d;
  write_sizes(v, panes, p, n, -1, widths);
  return true;
}

bool frame_set_ctl::drag_columns(html::view* v, html::element* e, html::event_mouse& evt,
                                 const tool::array<html::element*>& panes, int32_t x) {
  int32_t count = int32_t(panes.size());
  if (evt.code() == MOUSE_DOWN) {
    drag_boundary = -1;
    for (int32_t i = 1; i < count; ++i)
      if (pane_origin(v, e, panes[size_t(i)]).x > x) {
        drag_boundary = i - 1;
        break;
      }
    drag_origin = x;
    html::element* splitter = splitter_of(e, evt.target.ptr());
    v->set_capture(splitter ? splitter : e);
    return false;
  }
  return move_boundary(v, e, evt, panes, x, true);
}

bool frame_set_ctl::drag_columns_rtl(html::view* v, html::element* e, html::event_mouse& evt,
                                     const tool::array<html::element*>& panes, int32_t x) {
  int32_t count = int32_t(panes.size());
  if (evt.code() == MOUSE_DOWN) {
    drag_boundary = -1;
    for (int32_t i = 1; i < count; ++i)
      if (pane_origin(v, e, panes[size_t(i)]).x < x) {
        drag_boundary = i - 1;
        break;
      }
    drag_origin = x;
    html::element* splitter = splitter_of(e, evt.target.ptr());
    v->set_capture(splitter ? splitter : e);
    return false;
  }
  int32_t b = drag_boundary;
  if (b < 0 || b > count - 1) return false;
  evt.cursor = gool::cursor::stock(cursor_columns);
  // The filler takes up what the others give or take: the widest pane with room to spare.
  int32_t filler = -1, widest = -1;
  for (int32_t i = 0; i < count; ++i) {
    html::element* q = panes[size_t(i)];
    int32_t w = size_of(v, q, true);
    if (q->intrinsic_min_width(v) < w && w > widest) {
      widest = w;
      filler = i;
    }
  }
  if (filler < 0) filler = count - 1;
  int32_t resized_index;
  if (count > 2 && b >= count - 2) {
    bool filler_last = filler == count - 1;
    b = filler_last ? count - 2 : count - 1;
    resized_index = b;
    drag_side = filler_last ? 1 : 0;
  } else if (b == filler) {
    resized_index = b + 1;
    drag_side = 0;
  } else {
    resized_index = b;
    drag_side = 1;
  }
  drag_boundary = b;
  if (resized_index < 0 || resized_index >= count) return false;
  html::element* p = panes[size_t(resized_index)];
  int32_t d = drag_side ? drag_origin - x : x - drag_origin;
  int32_t n = resized(v, e, p, d, true);
  if (n < 0) return false;
  drag_origin += drag_side ? -d : d;
  write_sizes(v, panes, p, n, filler, true);
  return true;
}

bool frame_set_ctl::drag_rows(html::view* v, html::element* e, html::event_mouse& evt,
                              const tool::array<html::element*>& panes, int32_t y) {
  int32_t count = int32_t(panes.size());
  if (evt.code() == MOUSE_DOWN) {
    drag_boundary = -1;
    if (html::element* splitter = splitter_of(e, evt.target.ptr())) {
      html::element* before = splitter->previous_element_sibling();
      for (int32_t i = 0; i < count; ++i)
        if (panes[size_t(i)] == before) drag_boundary = i;
    } else {
      for (int32_t i = 1; i < count; ++i)
        if (pane_origin(v, e, panes[size_t(i)]).y > y) {
          drag_boundary = i - 1;
          break;
        }
    }
    if (drag_boundary >= 0 && drag_boundary < count) {
      drag_origin = y;
      html::element* splitter = splitter_of(e, evt.target.ptr());
      v->set_capture(splitter ? splitter : e);
    }
    return false;
  }
  return move_boundary(v, e, evt, panes, y, false);
}

bool frame_set_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e || evt.is_sinking()) return false;
  html::element* target = evt.target.ptr();
  bool on_set = target == e;
  if (!on_set && !splitter_of(e, target)) return false;
  tool::handle<html::element> hold(e);
  tool::handle<html::ctl> hold_self(this);
  bool widths = columns(v, e);
  point size = e->size(), at = local(v, e, evt);
  bool inside = at.x >= 0 && at.x <= size.x - 1 && at.y >= 0 && at.y <= size.y - 1;
  gool::cursor* resize_cursor = gool::cursor::stock(widths ? cursor_columns : cursor_rows);
  bool pressed = (evt.buttons() & main_button) != 0;
  switch (evt.code()) {
    case MOUSE_UP:
      if (on_set && inside) evt.cursor = resize_cursor;
      v->set_capture(nullptr);
      return false;
    case MOUSE_CHECK:
      if (!on_set || !inside) return false;
      evt.cursor = resize_cursor;
      return true;
    case MOUSE_MOVE:
      if (!pressed && !inside) return false;
      break;
    case MOUSE_DOWN:
      if (!inside) return false;
      break;
    default: return false;
  }
  tool::array<html::element*> panes = collect_panes(v, e);
  if (panes.is_empty()) return false;
  if (panes.size() == 1) {
    fill(v, panes[0]);
    return false;
  }
  if (pressed) {
    html::style* s = style_of(v, e);
    bool changed = !widths                            ? drag_rows(v, e, evt, panes, at.y)
                   : s && s->direction == direction_rtl ? drag_columns_rtl(v, e, evt, panes, at.x)
                                                        : drag_columns(v, e, evt, panes, at.x);
    if (changed && evt.code() == MOUSE_MOVE) {
      remeasure(v, e);
      html::event_behavior state(e, e, UI_STATE_CHANGED, 0);
      v->queue_event(state, true);
    }
  }
  return true;
}

// ---- Script face

tool::value frame_set_ctl::state() const {
  html::view* v = element ? element->view() : nullptr;
  if (!v) return value();
  bool widths = columns(v, element);
  value list = value::make_array();
  for (html::element* p : collect_panes(v, element)) {
    const html::length_value& l = declared(v, p, widths);
    uint32_t code = l.unit_code();
    bool computed = code == html::length_value::unset ||
                    (code >= html::length_value::expression && code <= html::length_value::vmax);
    list.push(computed ? pixels(size_of(v, p, widths)) : l.to_value());
  }
  return list;
}

bool frame_set_ctl::set_state(const tool::value& list) {
  html::view* v = element ? element->view() : nullptr;
  if (!v) return false;
  if (!list.is_array() && !(list.is_object() && list.units() == 0)) return false;
  tool::array<html::element*> panes = collect_panes(v, element);
  if (list.size() != panes.size()) return false;
  bool widths = columns(v, element);
  for (size_t i = 0; i < panes.size(); ++i) {
    value item = list.get_item(i);
    if (item.is_length()) set_size(v, panes[i], widths, item);
  }
  remeasure(v, element);
  return true;
}

bool frame_set_ctl::on_script_call(html::view*, html::element*, tool::chars name, int argc, const tool::value* argv,
                                   tool::value& result) {
  if (name != tool::chars("framesetState")) return false;
  if (argc == 0) return result = state(), true;
  if (argc == 1) return result = value(set_state(argv[0])), true;
  return false;
}

void register_frame_set_maker() {
  html::set_behavior_maker(tool::chars("frame-set"),
                           [](html::element*) -> tool::handle<html::ctl> { return new frame_set_ctl(); });
  html::ensure_maker_factory(tool::chars("frame-set"));
}

}  // namespace html::behavior
