// The focusable buttons' common handling: a main-button press captures the mouse and focuses the
// control, a release over it clicks; Space (and Enter where the control says so) press on key down
// and click on key up; focus loss ends a press; Left and Right move the focus among the siblings;
// and the push button's attach, which gives an input without children its "value" as text.
#include "html/behaviors/abutton.h"

#include <vector>

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/element_walker.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/css/style.h"
#include "html/layout/element_extents.h"
#include "html/view/event_classes.h"
#include "html/view/method_params.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using rect = gool::geom::rect_t<int>;

constexpr uint32_t main_button = 1;
constexpr uint32_t key_enter = 13, key_space = 32, key_left = 37, key_right = 39;
// Control, Shift, Alt, right Shift, a Windows key, pen or touch; the extended-key bit 32 is allowed.
constexpr uint32_t ignoring_modifiers = 0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x40;
constexpr int focus_by_mouse = 1, focus_forward = 2, focus_backward = 3;

rect united(const rect& a, const rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool pointer_over(html::view* v, html::element* e, html::event_mouse& evt) {
  return e->border_box(v, 0).contains(evt.position());
}

void repaint(html::view* v, html::element* e) { v->refresh_area(e, button_repaint_box(v, e)); }

}  // namespace

void post_button_event(html::view* v, html::element* source, html::element* target, uint32_t code, uint32_t reason) {
  if (!v) return;
  html::event_behavior evt(source, target, code, reason);
  v->queue_event(evt, false);
}

rect button_repaint_box(html::view* v, html::element* e) { return united(html::ink_box(v, e, 0), html::hit_box(v, e, 0)); }

// ---- html::ctl

bool abutton::attached(html::view*, html::element* e) {
  e->extra_flags |= html::extra_flag_no_selection;
  return true;
}

void abutton::detached(html::view*, html::element* e) { e->extra_flags &= ~html::extra_flag_no_selection; }

bool abutton::on_method(html::view* v, html::element* e, html::method_params& p) {
  if (p.method_id != html::METHOD_CLICK) return false;
  return do_click(v, e, e, false);
}

bool abutton::get_value(html::view*, html::element* e, tool::value& out) {
  out = tool::value((e->state & html::state_pressed) != 0);
  return true;
}

// ---- The family's operations

bool abutton::notify_press(html::view* v, html::element* e, html::element* source, bool fire, bool by_mouse) {
  if (fire) post_button_event(v, e, source, html::BUTTON_PRESS, by_mouse ? click_by_mouse : click_by_keyboard);
  return true;
}

bool abutton::do_click(html::view* v, html::element* e, html::element* source, bool by_mouse) {
  post_button_event(v, e, source, html::BUTTON_CLICK, by_mouse ? click_by_mouse : click_by_keyboard);
  return true;
}

bool abutton::navigate(html::view* v, html::element* e, bool forward) {
  int tag = e->tag_id();
  if (tag != html::tag::t_input && tag != html::tag::t_button) return false;
  html::element* parent = e->parent();
  if (!parent) return false;
  // In document order, entering only displayed and visible elements.
  std::vector<tool::handle<html::element>> stops;
  html::element_walker walk(
      v, parent, [](html::view*, html::element* x) { return x->tab_index() != html::int_unset; },
      [](html::view* wv, html::element* x) { return !x->is_displayed(wv) || !x->is_visible(wv); });
  for (tool::handle<html::element> x; walk.next(x);) stops.push_back(x);
  size_t count = stops.size();
  size_t index = count;
  for (size_t i = 0; i < count; ++i)
    if (stops[i].ptr() == e) index = i;
  if (index == count) return false;
  size_t next = forward ? (index + 1) % count : (index + count - 1) % count;
  if (next == index) return false;
  tool::handle<html::element> target = stops[next];
  v->set_focus_element(target, forward ? focus_forward : focus_backward);
  return v->focus_element.ptr() == target.ptr();
}

// ---- html::event_handler

bool abutton::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  tool::handle<html::element> hold(e);
  switch (evt.code_word) {
    case html::MOUSE_LEAVE:
      e->state &= ~html::state_pressed;
      return false;
    case html::MOUSE_MOVE: {
      if (!(evt.button_word & main_button)) return false;
      bool over = pointer_over(v, e, evt);
      if (over != ((e->state & html::state_hover) != 0)) {
        if (over)
          html::set_state(e, v, html::state_hover | html::state_active);
        else
          html::clear_state(e, v, html::state_hover | html::state_active);
      }
      return false;
    }
    case html::MOUSE_DOWN:
    case html::MOUSE_DCLICK:
      if (evt.button_word != main_button) return false;
      e->state |= html::state_pressed;
      repaint(v, e);
      v->set_focus_element(e, focus_by_mouse);
      v->set_capture(e);
      notify_press(v, e, e, true, true);
      return true;
    case html::MOUSE_UP: {
      if (evt.button_word != main_button) return false;
      uint64_t before = e->state;
      repaint(v, e);
      v->release_capture_of(e);
      e->state &= ~html::state_pressed;
      constexpr uint64_t clicking = html::state_pressed | html::state_hover;
      if ((before & clicking) != clicking) return true;
      notify_press(v, e, e, false, true);
      return do_click(v, e, e, false);
    }
    case html::MOUSE_TICK:
      if (!pointer_over(v, e, evt)) return false;
      return notify_press(v, e, e, true, true);
    default:
      return false;
  }
}

bool abutton::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (evt.keyboard_state() & ignoring_modifiers) return false;
  tool::handle<html::element> hold(e);
  if (evt.code_word == html::KEY_DOWN) {
    switch (evt.key) {
      case key_enter:
        pressed_key = int32_t(key_enter);
        if (!activates_on_enter()) return false;
        [[fallthrough]];
      case key_space:
        pressed_key = int32_t(evt.key);
        html::set_state(e, v, html::state_active | html::state_pressed);
        return notify_press(v, e, e, true, false);
      case key_left:
      case key_right:
        return navigate(v, e, evt.key == key_right);
      default:
        return false;
    }
  }
  if (evt.code_word == html::KEY_UP && (e->state & html::state_pressed) && pressed_key != 0 &&
      evt.key == uint32_t(pressed_key) && (evt.key == key_space || activates_on_enter())) {
    html::clear_state(e, v, html::state_active | html::state_pressed);
    pressed_key = 0;
    notify_press(v, e, e, false, false);
    return do_click(v, e, e, false);
  }
  return false;
}

bool abutton::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  if (evt.code() != html::LOST_FOCUS) return false;
  // A key press in progress ends with the focus; its :active goes with :pressed so the control
  // does not stay drawn pressed.
  if (pressed_key != 0 && (e->state & html::state_pressed))
    html::clear_state(e, v, html::state_active | html::state_pressed);
  e->state &= ~html::state_pressed;
  pressed_key = 0;
  return false;
}

bool abutton::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (evt.code_word != html::ACTIVATE_CHILD || evt.target.ptr() != e) return false;
  post_button_event(v, e, e, html::BUTTON_CLICK, click_by_activation);
  return true;
}

// ---- The push button

bool button::attached(html::view* v, html::element* e) {
  tool::wstring value;
  if (e->child_count() == 0 && e->tag_id() == html::tag::t_input &&
      e->attributes.get_to(html::attribute_names::a_value, value) && !value.is_empty()) {
    tool::handle<html::element> caption(new html::element(uint32_t(html::tag::t_text)));
    tool::handle<html::text> body(new html::text(value.view()));
    caption->append(body, nullptr);
    e->append(caption, v);
  }
  return abutton::attached(v, e);
}

}  // namespace html::behavior
