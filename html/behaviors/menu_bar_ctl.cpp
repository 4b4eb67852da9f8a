// "menu-bar": activating items, opening their drop-downs, keys that walk the bar, mouse presses
// and moves, and the drop-down going away.
#include "html/behaviors/menu_bar_ctl.h"

#include "html/behaviors/menu_ctl.h"
#include "html/behaviors/menu_items.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/event_classes.h"

namespace html::behavior {

namespace {

constexpr uint32_t main_button = 1;
constexpr uint32_t key_tab = 9, key_enter = 13, key_space = 32, key_left = 37, key_right = 39, key_down = 40;
constexpr uint32_t mouse_drag_move = html::DRAGGING | html::MOUSE_MOVE;
constexpr int focus_by_mouse = 1;

bool focus_inside(html::view* v, html::element* bar) {
  html::element* f = v->focus_element.ptr();
  return f && f->is_inside(bar, true);
}

}  // namespace

uint32_t menu_bar_ctl::dropdown_placement() { return menu::placement_dropdown; }

void menu_bar_ctl::open_dropdown(html::view* v, html::element* bar, html::element* item, bool by_mouse) {
  tool::handle<html::element> hold_bar(bar), hold_item(item);
  tool::handle<html::element> sub(menu::sub_menu_of(item));
  if (!sub || menu::is_shown(sub)) return;
  menu::prepare_items(v, sub);
  html::set_state(sub, v, html::state_focusable);
  menu::show(v, sub, item, dropdown_placement());
  menu::set_initial_current(v, sub, by_mouse);
}

void menu_bar_ctl::activate(html::view* v, html::element* bar, html::element* item, bool by_mouse, bool open,
                            bool dragging) {
  tool::handle<html::element> hold_bar(bar), hold_item(item);
  tool::handle<html::element> old(menu::current_item(v, bar));
  if (old && old.ptr() != item) {
    // The drop-down goes before its item is restyled: an item restyled while its drop-down is shown
    // leaves the closed drop-down drawn in the bar.
    html::element* sub = menu::sub_menu_of(old);
    if (menu::is_shown(sub) && open && !dragging) menu::hide(v, sub, false);
    html::clear_state(old, v, html::state_current);
  }
  if (!item) return;
  if (!(item->state & html::state_current)) {
    html::set_state(item, v, html::state_current);
    menu::post(v, bar, item, html::MENU_ITEM_ACTIVE, by_mouse ? menu::by_mouse_reason : menu::by_keyboard_reason);
  }
  if (menu::sub_menu_of(item) && open && (dragging || focus_inside(v, bar)))
    v->post_closure(new delayed_show_popup(this, v, bar, item, by_mouse), false);
}

menu_bar_ctl::delayed_show_popup::delayed_show_popup(menu_bar_ctl* o, html::view* v, html::element* b,
                                                     html::element* i, bool mouse)
    : html::view_closure(nullptr), owner(o), view(v), bar(b), item(i), by_mouse(mouse) {}

bool menu_bar_ctl::delayed_show_popup::run() {
  if (owner && view && bar && item && item->is_connected()) owner->open_dropdown(view, bar, item, by_mouse);
  return true;
}

bool menu_bar_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (evt.code_word & html::SINKING) return false;
  tool::handle<html::element> hold(e);
  uint32_t code = evt.code();
  bool left = (evt.button_word & main_button) != 0;
  tool::handle<html::element> item(menu::owning_item(v, e, evt.target));
  switch (code) {
    case html::MOUSE_MOVE:
    case mouse_drag_move: {
      html::element* current = menu::current_item(v, e);
      if (!item || !current || current == item.ptr()) return false;
      activate(v, e, item, true, true, code == mouse_drag_move);
      return true;
    }
    case html::MOUSE_UP: {
      if (!left || !item || item.ptr() != menu::current_item(v, e) || menu::sub_menu_of(item)) return false;
      menu::post(v, e, item, html::MENU_ITEM_CLICK, menu::by_mouse_reason);
      return true;
    }
    case html::MOUSE_DOWN:
    case html::MOUSE_DCLICK:
      if (!left || !item) return false;
      if (item->state & html::state_owns_popup) return true;
      v->set_focus_element(e, focus_by_mouse);
      activate(v, e, item, true, true, false);
      return true;
    default:
      return false;
  }
}

bool menu_bar_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!is_plain_key_down(evt)) return false;
  tool::handle<html::element> hold(e);
  tool::handle<html::element> current(menu::current_item(v, e));
  if (offer_key_to_current(v, current, evt)) return true;
  switch (evt.key) {
    case key_tab:
    case key_right:
    case key_left: {
      tool::handle<html::element> next(menu::next_item(v, e, current, evt.key != key_left));
      if (!next) return false;
      v->set_focus_element(e, 0);
      activate(v, e, next, false, true, false);
      return true;
    }
    case key_enter:
    case key_space:
    case key_down:
      if (!current) return false;
      if (menu::sub_menu_of(current))
        open_dropdown(v, e, current, false);
      else
        menu::post(v, e, current, html::MENU_ITEM_CLICK, menu::by_keyboard_reason);
      return true;
    default:
      return false;
  }
}

bool menu_bar_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (evt.code_word & html::SINKING) return false;
  html::element* target = evt.target.ptr();
  if (evt.code() == html::POPUP_DISMISSING) {
    html::element* current = menu::current_item(v, e);
    if (current && target && target == menu::sub_menu_of(current) && !(current->state & html::state_hover))
      html::clear_state(current, v, html::state_current);
    return false;
  }
  if (evt.code() == html::ACTIVATE_CHILD && target && target->tag_id() == html::tag::t_li &&
      target->is_inside(e, false) && !html::ctl::element_disabled(target)) {
    menu::post(v, e, target, html::MENU_ITEM_CLICK, menu::by_keyboard_reason);
    return true;
  }
  return false;
}

}  // namespace html::behavior
