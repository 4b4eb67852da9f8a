// The hyperlink behaviour: clicks by mouse, keyboard and access key become HYPERLINK_CLICK; the
// value is the resolved "href".
#include "html/behaviors/hyperlink_ctl.h"

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/method_params.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using namespace attribute_names;
constexpr uint32_t main_button = 1;

void repaint(html::view* v, html::element* e) { v->refresh_area(e, {0, 0, -1, -1}); }

}  // namespace

bool hyperlink_ctl::is_focusable(html::element* e) { return e && !e->attributes.has(a_disabled); }

bool hyperlink_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (val.is_undefined())
    e->remove_attribute_in_view(v, a_href);
  else
    e->set_attribute_in_view(v, a_href, val.to_string());
  return true;
}

bool hyperlink_ctl::get_value(html::view*, html::element* e, tool::value& out) {
  tool::string url;
  e->attributes.get_url(url, e->base_url().view(), a_href);
  out = tool::value(tool::wstring(url.view()));
  return true;
}

void hyperlink_ctl::refresh_now(html::view* v, html::element*, bool) { v->update_now(); }

bool hyperlink_ctl::activate(html::view* v, html::element* e, html::element* source, uint32_t reason) {
  html::event_behavior click(source, e, HYPERLINK_CLICK, reason);
  v->queue_event(click, false);
  return true;
}

bool hyperlink_ctl::on_method(html::view* v, html::element* e, html::method_params& p) {
  if (p.method_id != METHOD_CLICK || !v) return false;
  return activate(v, e, e, by_mouse);
}

bool hyperlink_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (evt.type() != ACTIVATE_CHILD || evt.target.ptr() != e || !v) return false;
  return activate(v, e, e, by_access_key);
}

bool hyperlink_ctl::on_focus(html::view* v, html::element* e, html::event_focus&) {
  if (v) repaint(v, e);
  return false;
}

bool hyperlink_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!v || evt.target.ptr() != e || html::normalized_reason(evt.reason()) != 0) return false;
  tool::handle<html::element> hold(e);
  uint32_t word = evt.type();
  if (word == KEY_DOWN && (evt.key == key_enter || evt.key == key_space)) {
    pressed_key = int32_t(evt.key);
    html::set_state(e, v, html::state_active);
    e->state |= html::state_pressed;
    refresh_now(v, e, true);
    return true;
  }
  if (word == KEY_UP) {
    bool ours = (e->state & html::state_pressed) && pressed_key != 0 && evt.key == uint32_t(pressed_key);
    pressed_key = 0;
    if (!ours) return false;
    html::clear_state(e, v, html::state_active);
    e->state &= ~html::state_pressed;
    refresh_now(v, e, false);
    return activate(v, e, evt.target, by_keyboard);
  }
  return false;
}

bool hyperlink_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v) return false;
  tool::handle<html::element> hold(e);
  switch (evt.type()) {
    case MOUSE_LEAVE:
      e->state &= ~html::state_pressed;
      return false;
    case MOUSE_MOVE: {
      if (!(evt.button_word & main_button)) return false;
      // Compared with :active, the look kept in step: the view's own hover tracking may have
      // written the hover bit for this move already.
      bool over = e->border_box(v, 0).contains(evt.position());
      if (over && mouse_held) e->state |= html::state_pressed;
      if (over == ((e->state & html::state_active) != 0)) return false;
      if (over) {
        e->state |= html::state_hover;
        html::set_state(e, v, html::state_active);
      } else {
        e->state &= ~(html::state_hover | html::state_hover_edges);
        html::clear_state(e, v, html::state_active);
      }
      return false;
    }
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
      if (evt.button_word != main_button) return false;
      repaint(v, e);
      mouse_held = true;
      v->set_focus_element(e, 1);
      v->set_capture(e);
      refresh_now(v, e, true);
      return true;
    case MOUSE_UP: {
      if (evt.button_word != main_button) return false;
      constexpr uint64_t clicking = html::state_pressed | html::state_hover;
      bool click = (e->state & clicking) == clicking;
      mouse_held = false;
      repaint(v, e);
      v->release_capture_of(e);
      e->state &= ~html::state_pressed;
      if (!click) return false;
      refresh_now(v, e, false);
      return activate(v, e, e, by_mouse);
    }
    default:
      return false;
  }
}

void register_hyperlink_maker() {
  html::set_behavior_maker(tool::chars("hyperlink"),
                           [](html::element*) -> tool::handle<html::ctl> { return new hyperlink_ctl(); });
  html::ensure_maker_factory(tool::chars("hyperlink"));
}

}  // namespace html::behavior
