// The slider: creation and attachment (the knob found or made), the value with its three displays,
// the keys, the mouse drag with its release in the sinking phase, the wheel, touch pans and
// attribute changes. The value is sent as BUTTON_STATE_CHANGED when input changed it; navigation
// keys and the end of a drag post BUTTON_CLICK.
#include "html/behaviors/slider_ctl.h"

#include <algorithm>
#include <cmath>

#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/css/length_value.h"
#include "html/css/property_registry.h"
#include "html/css/runtime_properties.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

const rect whole_element{0, 0, -1, -1};

constexpr uint32_t key_extended = 32;
constexpr uint32_t main_button = 1;
constexpr uint32_t focus_by_pointer = 1;
constexpr uint32_t pan_vertical = 4, pan_horizontal = 8;
constexpr uint32_t gesture_start = 1, gesture_state_end = 4;
constexpr uint32_t reason_mouse = 0, reason_keyboard = 1;

enum vk : uint32_t { vk_prior = 33, vk_next = 34, vk_end = 35, vk_home = 36, vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40 };

constexpr const char* slider_position_property = "slider-position";

// The knob rules read the position through var(slider-position, ...); registered on first use.
bool slider_position_registered() {
  static const bool registered = html::register_runtime_property(slider_position_property, change_remeasure) >= 0;
  return registered;
}

int buddy_attribute() { return attribute_name_to_id(tool::chars("buddy")); }

// The step kind of a navigation key, 0 for a key the orientation does not use.
int key_step(uint32_t key, bool vertical) {
  switch (key) {
    case vk_prior: return vertical ? step_page : -step_page;
    case vk_next: return vertical ? -step_page : step_page;
    case vk_end: return vertical ? -step_end : step_end;
    case vk_home: return vertical ? step_end : -step_end;
    case vk_left: return vertical ? 0 : -step_small;
    case vk_up: return vertical ? step_small : 0;
    case vk_right: return vertical ? 0 : step_small;
    case vk_down: return vertical ? -step_small : 0;
    default: return 0;
  }
}

bool is_navigation_key(uint32_t key) { return key >= vk_prior && key <= vk_down; }

// The field's text as the knob's "value" and the buddy show it.
tool::wstring value_text(const slider_range& r, float f) {
  if (!r.float_mode) return tool::wstring::format(u"%d", slider_range::to_int(f));
  return tool::value(double(f)).to_string();
}

int knob_tag_for(html::element* e) {
  int t = e ? e->tag_id() : 0;
  if (t == tag::t_input || t == tag::t_widget) return tag::t_button;
  return tag::intern(tool::chars("knob"));
}

}  // namespace

// ---- Creation and attachment

tool::value slider_ctl::get_numeric_attr(html::element* e, int attribute_id) {
  tool::wstring text;
  if (!e || !e->attributes.get_to(attribute_id, text)) return tool::value();
  tool::value v = tool::value::parse_auto(text.view());
  if (v.is_int() || v.is_float() || v.is_length()) return v;
  return tool::value();
}

slider_ctl::slider_ctl(html::element* e) : knob_tag(knob_tag_for(e)) {
  // Size notices place the knob once layout knows the track: a first placing left to the paint
  // hook would restyle in the middle of the paint, which then skips the knob.
  subscriptions |= HANDLE_SIZE;
  const int ids[] = {attribute_names::a_max, attribute_names::a_min, attribute_names::a_value, attribute_names::a_step};
  for (int id : ids)
    if (get_numeric_attr(e, id).is_float()) range.float_mode = true;
  for (int id : ids) read_field(e, id);
}

void slider_ctl::read_field(html::element* e, int attribute_id) {
  tool::value v = get_numeric_attr(e, attribute_id);
  float f = v.is_undefined() ? slider_range::unset : range.accept(v.get_double(std::nan("")));
  switch (attribute_id) {
    case attribute_names::a_max: range.max = f; break;
    case attribute_names::a_min: range.min = f; break;
    case attribute_names::a_value: range.value = f; break;
    case attribute_names::a_step: range.step = f; break;
    default: break;
  }
}

bool slider_ctl::attached(html::view* v, html::element* e) {
  if (!e) return false;
  self_ = e;
  html::element* found = nullptr;
  for (int i = 0; i < e->child_count() && !found; ++i) {
    html::element* c = as_element(e->child(i));
    if (c && c->tag_id() == knob_tag) found = c;
  }
  if (!found) {
    tool::handle<html::element> made(new html::element(uint32_t(knob_tag)));
    made->attributes.set(attribute_names::a_class, tool::wstring(u"slider"));
    e->insert(0, made, v);
    made->state |= state_current;
    if (v) made->used_style(v, nullptr, 0);
    found = made;
  }
  knob_ = found;
  buddy = e->attributes.get(buddy_attribute());
  range.value = range.normalize(range.value);
  if (!slider_range::is_set(range.value)) range.value = 0;
  placed_ = INT32_MIN;
  set_slider_value(v, range.value, true);
  return true;
}

void slider_ctl::detached(html::view*, html::element*) {
  dragging = false;
  knob_ = nullptr;
}

html::element* slider_ctl::knob() const {
  html::element* k = knob_.ptr();
  html::element* e = self_.ptr();
  return k && e && k->parent() == e ? k : nullptr;
}

bool slider_ctl::is_vertical() const {
  html::element* e = self_.ptr();
  if (!e) return false;
  return e->attributes.get(attribute_names::a_type) == tool::wstring(u"vslider") || e->has_class(u"vertical");
}

bool slider_ctl::is_rtl() const {
  html::element* e = self_.ptr();
  return e && !is_vertical() && (e->state & state_rtl);
}

// ---- The value

tool::value slider_ctl::value_of(float f) const {
  if (!slider_range::is_set(f)) return tool::value();
  if (range.float_mode) return tool::value(double(f));
  return tool::value(slider_range::to_int(f));
}

bool slider_ctl::set_slider_value(html::view* v, float value, bool force) {
  float before = range.value;
  range.value = range.normalize(value);
  if (range.value == before && !force) return false;
  html::element* e = self_.ptr();
  if (!e) return true;
  tool::handle<html::element> hold(e);
  tool::wstring text = value_text(range, range.value);
  if (html::element* k = knob()) k->set_attribute(attribute_names::a_value, text, v);
  if (!buddy.is_empty()) {
    html::document* d = e->document();
    if (html::element* b = d ? d->find_by_id(buddy.view(), false, false) : nullptr) b->set_text(text.view(), v);
  }
  on_size(v, e);
  refresh(v);
  return true;
}

void slider_ctl::set_range(float min, float max, float step) {
  range.min = min;
  range.max = max;
  range.step = step;
  range.value = range.normalize(range.value);
}

void slider_ctl::step(html::view* v, int kind, bool by_mouse) {
  if (!knob()) return;
  if (range.reversed != is_rtl()) kind = -kind;
  float value = slider_range::number(range.value);
  float small = slider_range::is_set(range.step) ? range.step : 1.0f;
  float page = (range.hi() - range.lo()) / 6;
  if (slider_range::is_set(range.step) && range.step > page) page = range.step;
  switch (kind) {
    case step_small: value += small; break;
    case -step_small: value -= small; break;
    case step_page: value += page; break;
    case -step_page: value -= page; break;
    case step_end: value = range.hi(); break;
    case -step_end: value = range.lo(); break;
    default: break;
  }
  if (set_slider_value(v, range.normalize(value), false)) notify_state_changed(v, by_mouse);
}

void slider_ctl::drag_to(html::view* v, int32_t position) {
  html::element* e = self_.ptr();
  if (!knob() || !e) return;
  bool vertical = is_vertical();
  int32_t extent = vertical ? e->border_box_height(v) : e->border_box_width(v);
  bool flipped = vertical ? !range.reversed : range.reversed != is_rtl();
  if (set_slider_value(v, range.value_at(extent, position, flipped), false)) notify_state_changed(v, true);
}

bool slider_ctl::on_size(html::view* v, html::element* e) {
  html::element* k = knob();
  if (!e || !k || e != self_.ptr()) return false;
  rect box = e->content_box(v, 0);
  int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
  if (w <= 0 || h <= 0) return false;
  bool vertical = is_vertical();
  int32_t offset = vertical ? range.offset_in(h, !range.reversed) : range.offset_in(w, range.reversed != is_rtl());
  // Unchanged, the style is left alone: the paint hook asks on every paint.
  if (offset == placed_) return true;
  placed_ = offset;
  if (!slider_position_registered()) return false;
  e->set_runtime_style_property(v, tool::chars(slider_position_property),
                                tool::value::make_length(offset * 1000, length_value::ppx));
  return true;
}

void slider_ctl::refresh(html::view* v) {
  if (v && self_.ptr()) v->refresh_area(self_.ptr(), whole_element);
}

void slider_ctl::on_attribute_change(html::view* v, html::element* e, int attribute_id) {
  switch (attribute_id) {
    case attribute_names::a_value: case attribute_names::a_max: case attribute_names::a_min: case attribute_names::a_step:
      read_field(e, attribute_id);
      range.value = range.normalize(range.value);
      on_size(v, e);
      break;
    default: break;
  }
}

bool slider_ctl::draw_background(html::view* v, html::element* e, gool::graphics*, point) {
  on_size(v, e);
  return false;
}

bool slider_ctl::is_focusable(html::element* e) { return e && !e->attributes.has(attribute_names::a_disabled); }

bool slider_ctl::set_value(html::view* v, html::element*, const tool::value& val) {
  // A value that is not a number (NaN) leaves the slider as it is.
  float f = range.accept(val.get_double(0));
  if (slider_range::is_set(f)) set_slider_value(v, f, false);
  return true;
}

bool slider_ctl::get_value(html::view*, html::element*, tool::value& out) {
  out = value_of(range.value);
  return true;
}

bool slider_ctl::set_text(html::view* v, html::element* e, tool::wchars text) {
  return set_value(v, e, tool::value::parse_auto(text));
}

// ---- Notifications

void slider_ctl::notify_state_changed(html::view* v, bool by_mouse) {
  html::element* e = self_.ptr();
  if (!v || !e) return;
  html::event_behavior evt(e, e, BUTTON_STATE_CHANGED, by_mouse ? reason_mouse : reason_keyboard);
  v->send_event(evt);
}

void slider_ctl::notify_click(html::view* v, bool by_mouse) {
  html::element* e = self_.ptr();
  if (!v || !e) return;
  html::event_behavior evt(e, e, BUTTON_CLICK, by_mouse ? reason_mouse : reason_keyboard);
  v->queue_event(evt, false);
}

// ---- Input

bool slider_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!v || !e || e != self_.ptr()) return false;
  if (evt.keyboard_state() & ~key_extended) return false;
  if (evt.code_word == KEY_DOWN) {
    int kind = key_step(evt.key_code(), is_vertical());
    if (!kind) return false;
    tool::handle<html::element> hold(e);
    step(v, kind, false);
    notify_click(v, false);
    return true;
  }
  if (evt.code_word == KEY_UP && is_navigation_key(evt.key_code())) {
    notify_click(v, false);
    return true;
  }
  return false;
}

bool slider_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e || e != self_.ptr() || !knob()) return false;
  tool::handle<html::element> hold(e);
  point at = evt.position();
  int32_t coordinate = is_vertical() ? at.y : at.x;
  switch (evt.code_word) {
    case MOUSE_ENTER:
    case MOUSE_LEAVE:
      refresh(v);
      return false;
    case MOUSE_MOVE:
      if (!dragging) return false;
      drag_to(v, coordinate);
      v->update_now();
      return true;
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
      if (evt.button_word != main_button) return false;
      v->set_focus_element(e, focus_by_pointer);
      if (!on_knob(v, evt)) drag_to(v, coordinate);
      dragging = true;
      v->set_capture(e);
      return true;
    case MOUSE_WHEEL: {
      if (!e->takes_wheel(v)) return false;
      float turn = std::trunc(evt.wheel_delta());
      step(v, int(std::clamp(turn, -1.0f, 1.0f)), true);
      return true;
    }
    case MOUSE_UP | SINKING:
    case MOUSE_UP | SINKING | HANDLED: {
      tool::handle<html::element> k(knob());
      if (k) k->on_mouse(v, evt);
      if (!dragging) return false;
      dragging = false;
      refresh(v);
      v->release_capture_of(e);
      if (!(e->state & state_pressed)) return false;
      notify_click(v, true);
      return true;
    }
    default:
      return false;
  }
}

bool slider_ctl::on_gesture(html::view* v, html::element* e, html::event_gesture& evt) {
  if (!v || !e || e != self_.ptr()) return false;
  tool::handle<html::element> hold(e);
  switch (evt.code_word) {
    case GESTURE_REQUEST:
      evt.set_reason(is_vertical() ? pan_vertical : pan_horizontal);
      return true;
    case gesture_start:
      v->set_focus_element(e, focus_by_pointer);
      v->set_capture(e);
      return true;
    case GESTURE_PAN: {
      point at = e->view_to_local(v, evt.view_position());
      drag_to(v, is_vertical() ? at.y : at.x);
      if (evt.flags & gesture_state_end) v->release_capture_of(e);
      return true;
    }
    default:
      return false;
  }
}

// A press on the knob itself keeps the value; the hit test may name the knob for any point of its
// line, so the point must lie in the knob's box as well.
bool slider_ctl::on_knob(html::view* v, html::event_mouse& evt) const {
  html::element* k = knob();
  html::element* target = evt.target.ptr();
  if (!k || !target || !target->is_inside(k, true)) return false;
  rect box = k->border_box(v, 4);
  point at = evt.view_position();
  return at.x >= box.left && at.x <= box.right && at.y >= box.top && at.y <= box.bottom;
}

// ---- Makers

tool::handle<html::ctl> make_slider(html::element* e) { return tool::handle<html::ctl>(new slider_ctl(e)); }

void register_slider_maker() {
  slider_position_registered();
  html::set_behavior_maker(tool::chars("slider"), make_slider);
  html::ensure_maker_factory(tool::chars("slider"));
}

}  // namespace html::behavior
