// "clickable": any element that raises BUTTON_PRESS and BUTTON_CLICK without taking the focus
// (toolbar buttons, the spin buttons and captions of composite controls). Its press is sent at
// once so that a handler can cancel the mouse event it came from.
#include "html/behaviors/abutton.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/view/event_classes.h"
#include "html/view/method_params.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {
constexpr uint32_t main_button = 1;
}  // namespace

bool clickable::on_method(html::view* v, html::element* e, html::method_params& p) {
  if (p.method_id != html::METHOD_CLICK) return false;
  post_button_event(v, e, e, html::BUTTON_CLICK, click_by_mouse);
  return true;
}

bool clickable::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  tool::handle<html::element> hold(e);
  switch (evt.code_word) {
    case html::MOUSE_DOWN: {
      if (evt.button_word != main_button) return false;
      e->state |= html::state_pressed;
      html::ensure_styled(e, v);
      html::event_behavior press(e, e, html::BUTTON_PRESS, click_by_mouse);
      v->send_event(press);
      // The press settled the focus: the view leaves it where it was.
      v->focus_taken_on_press = 1;
      if (press.code_word & html::EVENT_REFUSED) evt.code_word |= html::EVENT_REFUSED;
      return true;
    }
    case html::MOUSE_UP:
      if (evt.button_word != main_button || !(e->state & html::state_pressed)) return false;
      post_button_event(v, e, e, html::BUTTON_CLICK, click_by_mouse);
      return true;
    case html::MOUSE_DCLICK:
      if (evt.button_word != main_button) return false;
      post_button_event(v, e, e, html::BUTTON_PRESS, click_by_mouse);
      return true;
    case html::MOUSE_TICK:
      if (!(e->state & html::state_pressed) || !e->border_box(v, 0).contains(evt.position())) return false;
      post_button_event(v, e, e, html::BUTTON_PRESS, click_by_mouse);
      return true;
    default:
      return false;
  }
}

bool clickable::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (evt.code_word != html::ACTIVATE_CHILD || evt.target.ptr() != e) return false;
  post_button_event(v, e, e, html::BUTTON_CLICK, click_by_activation);
  return true;
}

}  // namespace html::behavior
