// "popup-menu": the owner's popup found and shown with its placement, presses and releases over
// the owner, keys, the focus leaving, and the click request.
#include "html/behaviors/popup_menu_ctl.h"

#include "html/behaviors/element_param.h"
#include "html/behaviors/menu_ctl.h"
#include "html/behaviors/menu_items.h"
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/behavior_delivery.h"
#include "html/view/event_classes.h"
#include "html/view/method_params.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr uint32_t main_button = 1;
constexpr uint32_t key_enter = 13, key_space = 32, key_down = 40;
constexpr uint32_t placement_left = 23, placement_right = 25, placement_top = 8, placement_bottom = 2;

bool opening_key(uint32_t key) { return key == key_enter || key == key_space || key == key_down; }

bool inside(html::element* e, html::element* container) { return e && container && e->is_inside(container, true); }

void repaint(html::view* v, html::element* e) { v->refresh_area(e, {0, 0, -1, -1}); }

}  // namespace

uint32_t popup_menu_ctl::placement_of(html::element* owner) {
  tool::wstring align = get_element_param(owner, tool::chars("-align-popup"));
  if (align == tool::wstring(u"left")) return placement_left;
  if (align == tool::wstring(u"right")) return placement_right;
  if (align == tool::wstring(u"top")) return placement_top;
  return placement_bottom;
}

html::element* popup_menu_ctl::popup_element(html::view* v, html::element* owner) {
  if (!owner) return nullptr;
  if (html::element* found = html::select_first(v, owner, u"popup,menu", false, false)) return found;
  tool::wstring selector = owner->attributes.get(html::attribute_name_to_id(tool::chars("menu")));
  html::document* d = owner->document();
  if (selector.is_empty() || !d) return nullptr;
  return html::select_first(v, d, selector.view(), false, false);
}

void popup_menu_ctl::prepare_items(html::view* v, html::element*, html::element* popup) {
  menu::prepare_items(v, popup);
}

void popup_menu_ctl::show_popup(html::view* v, html::element* owner, bool by_mouse) {
  tool::handle<html::element> hold(owner);
  tool::handle<html::element> popup(popup_element(v, owner));
  if (!popup || menu::is_shown(popup)) return;
  prepare_items(v, owner, popup);
  // The open popup takes the keyboard navigation the owner hands it.
  html::set_state(popup, v, html::state_focusable);
  if (!menu::show(v, popup, owner, placement_of(owner))) return;
  menu::set_initial_current(v, popup, by_mouse);
}

html::element* popup_menu_ctl::current_in_popup(html::view* v, html::element* owner) {
  return menu::current_item(v, popup_element(v, owner));
}

bool popup_menu_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (evt.code_word & html::SINKING) return false;
  tool::handle<html::element> hold(e);
  uint32_t code = evt.code();
  if (code == html::MOUSE_LEAVE) {
    e->state &= ~html::state_pressed;
    return false;
  }
  if (code == html::MOUSE_WHEEL) return true;
  tool::handle<html::element> popup(popup_element(v, e));
  if (inside(evt.target, popup)) return false;
  bool left = (evt.button_word & main_button) != 0;
  switch (code) {
    case html::MOUSE_MOVE: {
      if (!left) return false;
      bool over = e->border_box(v, 0).contains(evt.position());
      bool hovered = (e->state & html::state_hover) != 0;
      if (hovered && !over) {
        html::clear_state(e, v, html::state_hover | html::state_active);
        if (!(e->state & html::state_owns_popup)) was_open = false;
      } else if (!hovered && over) {
        html::set_state(e, v, html::state_hover | html::state_active);
      }
      return false;
    }
    case html::MOUSE_DOWN:
    case html::MOUSE_DCLICK:
      if (!left) return false;
      repaint(v, e);
      if (was_open) {
        menu::hide(v, popup, false);
        was_open = false;
      } else {
        was_open = (e->state & html::state_owns_popup) || closed_by_press;
      }
      closed_by_press = false;
      return true;
    case html::MOUSE_UP: {
      if (!left) return false;
      repaint(v, e);
      constexpr uint64_t pressed_and_hovered = html::state_pressed | html::state_hover;
      if ((e->state & pressed_and_hovered) == pressed_and_hovered && !was_open) {
        e->state &= ~html::state_pressed;
        show_popup(v, e, true);
      }
      return true;
    }
    default:
      return false;
  }
}

bool popup_menu_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!(evt.code_word & html::SINKING)) return false;
  html::event_key plain(evt);
  plain.code_word &= ~html::SINKING;
  if (!is_plain_key_down(plain)) return false;
  tool::handle<html::element> hold(e);
  tool::handle<html::element> popup(popup_element(v, e));
  if (menu::is_shown(popup)) {
    if ((popup->state & html::state_focusable) || opening_key(evt.key)) {
      plain.target = popup;
      if (html::deliver_key(v, popup, plain)) return true;
    }
    return opening_key(evt.key);
  }
  if (!opening_key(evt.key)) return false;
  show_popup(v, e, false);
  return true;
}

bool popup_menu_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  if ((evt.code_word & html::SINKING) || evt.code() != html::FOCUS_OUT) return false;
  tool::handle<html::element> popup(popup_element(v, e));
  if (!menu::is_shown(popup) || inside(evt.target, popup)) return false;
  tool::handle<html::element> hold(e);
  menu::hide(v, popup, false);
  menu::kill_menu_timers(v, popup);
  return false;
}

bool popup_menu_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (evt.code_word & html::SINKING) return false;
  switch (evt.code()) {
    case html::BUTTON_PRESS: {
      if (evt.source() != e) return false;
      html::element* popup = popup_element(v, e);
      if (!popup || inside(popup, evt.target)) return false;
      show_popup(v, e, false);
      return true;
    }
    case html::MENU_ITEM_CLICK:
      v->set_focus_element(e, 0);
      return false;
    case html::POPUP_DISMISSING: {
      // The view closes popups for a press before the press reaches its target: a press on the
      // owner that closes its popup counts as a press while it was open.
      html::element* pressed = v->pressed_element.ptr();
      html::element* popup = popup_element(v, e);
      if (!popup || evt.target.ptr() != popup) return false;
      if (inside(pressed, e) && !inside(pressed, popup)) closed_by_press = true;
      menu::forget_current(v, popup);
      return false;
    }
    default:
      return false;
  }
}

bool popup_menu_ctl::on_method(html::view* v, html::element* e, html::method_params& p) {
  if (p.method_id != html::METHOD_CLICK) return false;
  show_popup(v, e, false);
  return true;
}

}  // namespace html::behavior
