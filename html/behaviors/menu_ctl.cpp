// "menu": the current item, the open and close delays of sub-menus, mouse, keys and focus, clicks
// on items and the closing of the popup chain they end with.
#include "html/behaviors/menu_ctl.h"

#include "html/behaviors/menu_items.h"
#include "html/css/selector_queries.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/behavior_delivery.h"
#include "html/view/event_classes.h"

namespace html::behavior {

namespace {

constexpr uint32_t main_button = 1;
constexpr uint32_t key_enter = 13, key_escape = 27, key_left = 37, key_up = 38, key_right = 39, key_down = 40;
// Every modifier bit but the extended-key bit 0x20.
constexpr uint32_t modifier_bits = 0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x40;
// MOUSE_MOVE with the dragging flag.
constexpr uint32_t mouse_drag_move = html::DRAGGING | html::MOUSE_MOVE;

bool sinking(const html::event& evt) { return (evt.code_word & html::SINKING) != 0; }

}  // namespace

bool send_key_down(html::view* v, html::element* e, uint32_t key) {
  if (!v || !e) return false;
  html::event_key down(e, html::KEY_DOWN, key, 0);
  return html::deliver_key(v, e, down);
}

bool is_plain_key_down(const html::event_key& evt) {
  return evt.code_word == html::KEY_DOWN && (evt.keyboard_state() & modifier_bits) == 0;
}

bool offer_key_to_current(html::view* v, html::element* current, html::event_key& evt) {
  if (!current) return false;
  tool::handle<html::element> hold(current);
  html::element* sub = menu::sub_menu_of(current);
  if (sub) {
    if (!menu::is_shown(sub) || !(sub->state & html::state_focusable)) return false;
    tool::handle<html::element> hold_sub(sub);
    html::event_key copy(evt);
    copy.target = sub;
    return html::deliver_key(v, sub, copy);
  }
  html::event_key copy(evt);
  copy.target = current;
  return html::deliver_key(v, current, copy);
}

// ---- Operations

void menu_ctl::notify_item_active(html::view* v, html::element* menu, html::element* item, bool deferred) {
  menu::post(v, menu, item, html::MENU_ITEM_ACTIVE, deferred ? menu::by_mouse_reason : menu::by_keyboard_reason);
}

uint32_t menu_ctl::submenu_placement(html::view*, html::element*) { return menu::placement_submenu; }

void menu_ctl::show_sub_menu(html::view* v, html::element* item, html::element* sub_menu) {
  menu::prepare_items(v, sub_menu);
  menu::show(v, sub_menu, item, submenu_placement(v, sub_menu));
}

bool menu_ctl::set_current_item(html::view* v, html::element* menu, html::element* item, bool deferred) {
  tool::handle<html::element> hold_menu(menu), hold_item(item);
  tool::handle<html::element> old(menu::current_item(v, menu));
  if (old && old.ptr() == item) return false;
  if (old) {
    html::element* sub = menu::sub_menu_of(old);
    if (menu::is_shown(sub)) {
      if (deferred)
        v->set_timer(sub, menu::close_delay_ms, menu::timer_close, menu::timer_kind);
      else
        menu::hide(v, sub);
    }
    html::clear_state(old, v, html::state_current);
  }
  if (!item) return true;
  if (!(item->state & html::state_current)) {
    html::set_state(item, v, html::state_current);
    notify_item_active(v, menu, item, deferred);
    v->update_element_window(item);
  }
  if (!deferred) {
    html::element* sub = menu::sub_menu_of(item);
    if (sub && !menu::is_shown(sub)) show_sub_menu(v, item, sub);
  }
  return true;
}

bool menu_ctl::click_item(html::view* v, html::element* menu, html::element* item, bool by_mouse) {
  if (!item || html::ctl::element_disabled(item)) return false;
  tool::handle<html::element> hold_menu(menu), hold_item(item);
  html::element* sub = menu::sub_menu_of(item);
  if (!sub) {
    set_current_item(v, menu, nullptr, by_mouse);
    menu::post(v, menu::chain_root(v, menu), item, html::MENU_ITEM_CLICK,
               by_mouse ? menu::by_mouse_reason : menu::by_keyboard_reason);
    v->post_closure(new close_delegate(this, v, item, menu), false);
    return true;
  }
  if (!menu::is_shown(sub)) show_sub_menu(v, item, sub);
  return true;
}

void menu_ctl::close_chain(html::view* v, html::element* item, html::element* menu) {
  // No popup of the chain hands the focus back on its own: the owner of the chain takes it when
  // the click arrives (a popup menu's owner does), and a menu bar kept it all along.
  tool::handle<html::element> container(item ? item->parent() : nullptr);
  menu::hide(v, container, false);
  if (!menu || !menu->parent()) return;
  // Hiding a popup may let its element go: each element of the walk is held until it is left.
  tool::handle<html::element> at(menu);
  while (at) {
    tool::handle<html::element> next;
    if (menu::is_shown(at) && at->find_behavior(name())) {
      next = menu::owner_of(v, at);
      menu::hide(v, at, false);
      menu::kill_menu_timers(v, at);
    } else {
      next = at->parent();
    }
    at = next;
  }
}

menu_ctl::close_delegate::close_delegate(menu_ctl* o, html::view* v, html::element* i, html::element* m)
    : html::view_closure(nullptr), owner(o), view(v), item(i), menu(m) {}

bool menu_ctl::close_delegate::run() {
  if (owner && view) owner->close_chain(view, item, menu);
  return true;
}

// ---- Events

bool menu_ctl::on_timer_of_kind(html::view* v, html::element* e, uint64_t id, uint32_t kind) {
  if (kind != menu::timer_kind) return false;
  tool::handle<html::element> hold(e);
  if (id == menu::timer_open) {
    if (!menu::is_shown(e)) return false;
    html::element* current = menu::current_item(v, e);
    html::element* sub = menu::sub_menu_of(current);
    if (!sub || menu::is_shown(sub)) return false;
    show_sub_menu(v, current, sub);
    return true;
  }
  if (id == menu::timer_close) {
    if (!menu::is_shown(e) || (e->state & html::state_hover)) return false;
    html::element* owner_item = e->parent();
    if (owner_item && (owner_item->state & html::state_current)) return true;
    menu::hide(v, e);
    return false;
  }
  return false;
}

bool menu_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (sinking(evt)) return false;
  tool::handle<html::element> hold(e);
  uint32_t code = evt.code();
  bool left = (evt.button_word & main_button) != 0;
  switch (code) {
    case html::MOUSE_ENTER:
      v->kill_timer(e, menu::timer_close, menu::timer_kind);
      return false;
    case html::MOUSE_LEAVE: {
      if (html::element* current = menu::current_item(v, e)) {
        html::element* sub = menu::sub_menu_of(current);
        if (menu::is_shown(sub)) v->set_timer(sub, menu::close_delay_ms, menu::timer_close, menu::timer_kind);
        html::clear_state(current, v, html::state_current);
      }
      v->kill_timer(e, menu::timer_open, menu::timer_kind);
      return false;
    }
    case html::MOUSE_MOVE:
    case mouse_drag_move: {
      tool::handle<html::element> item(menu::owning_item(v, e, evt.target));
      if (!item) return false;
      if (left) {
        v->scroll_to_view(item, false, 0);
        v->update_element_window(item);
      }
      set_current_item(v, e, item, true);
      html::element* sub = menu::sub_menu_of(item);
      if (sub && !menu::is_shown(sub)) {
        v->set_timer(e, menu::open_delay_ms, menu::timer_open, menu::timer_kind);
        return false;
      }
      v->kill_timer(e, menu::timer_open, menu::timer_kind);
      return true;
    }
    case html::MOUSE_UP: {
      if (!left) return false;
      tool::handle<html::element> current(menu::current_item(v, e));
      tool::handle<html::element> item(menu::owning_item(v, e, evt.target));
      if (current && current == item) {
        click_item(v, e, current, true);
        return true;
      }
      set_current_item(v, e, nullptr, true);
      return false;
    }
    case html::MOUSE_DOWN:
    case html::MOUSE_DCLICK: {
      if (!left) return false;
      tool::handle<html::element> item(menu::owning_item(v, e, evt.target));
      if (!item) return false;
      set_current_item(v, e, item, true);
      return true;
    }
    default:
      return false;
  }
}

bool menu_ctl::on_exchange(html::view* v, html::element* e, html::event_exchange& evt) {
  if (sinking(evt) || evt.code() != html::X_DRAG_ENTER || !menu::is_shown(e)) return false;
  tool::handle<html::element> hold(e);
  menu::hide(v, e);
  return false;
}

bool menu_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (sinking(evt) || evt.code() != html::POPUP_DISMISSING || evt.target.ptr() != e) return false;
  tool::handle<html::element> hold(e);
  menu::forget_current(v, e);
  menu::kill_menu_timers(v, e);
  return false;
}

bool menu_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!is_plain_key_down(evt)) return false;
  tool::handle<html::element> hold(e);
  tool::handle<html::element> current(menu::current_item(v, e));
  if (offer_key_to_current(v, current, evt)) return true;
  html::element* sub = menu::sub_menu_of(current);
  switch (evt.key) {
    case key_enter:
      return current && click_item(v, e, current, false);
    case key_escape:
      if (!menu::is_shown(e)) return false;
      html::clear_state(e, v, html::state_focusable);
      menu::hide(v, e);
      return true;
    case key_left:
      if (!menu::is_shown(sub)) return false;
      html::clear_state(sub, v, html::state_focusable);
      menu::hide(v, sub);
      v->set_focus_element(e, 0);
      return true;
    case key_up:
    case key_down: {
      tool::handle<html::element> next(menu::next_item(v, e, current, evt.key == key_down));
      if (!next) return false;
      set_current_item(v, e, next, true);
      if (!menu::sub_menu_of(next))
        if (html::element* f = html::select_first(v, next, u":focusable", false, false)) v->set_focus_element(f, 0);
      return true;
    }
    case key_right: {
      if (!sub) return false;
      tool::handle<html::element> hold_sub(sub);
      if (!menu::is_shown(sub)) show_sub_menu(v, current, sub);
      html::set_state(sub, v, html::state_focusable);
      send_key_down(v, sub, key_down);
      return true;
    }
    default:
      return false;
  }
}

bool menu_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  if (sinking(evt) || evt.code() != html::FOCUS_OUT || !menu::is_shown(e)) return false;
  // The event names the element that takes the focus.
  html::element* to = evt.target;
  if (to && to->is_inside(e, true)) return false;
  tool::handle<html::element> hold(e);
  menu::hide(v, e, false);
  menu::kill_menu_timers(v, e);
  return false;
}

}  // namespace html::behavior
