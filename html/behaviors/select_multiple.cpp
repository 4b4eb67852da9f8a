// The multiple-selection list's modifier rules and array values, and the check-mark list's
// toggles by release, Space and Ctrl+A.
#include "html/behaviors/select_multiple.h"

#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element_walker.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr uint32_t key_control = 1, key_shift = 2;
constexpr uint32_t main_button = 1;
constexpr uint32_t vk_space = 32, vk_a = 65;
constexpr uint64_t marked = html::state_anchor | html::state_current;


}  // namespace

// ---- select-multiple

bool select_multiple_ctl::attached(html::view* v, html::element* e) {
  check_selected_options(v, e);
  return true;
}

bool select_multiple_ctl::get_value(html::view* v, html::element* e, tool::value& out) {
  get_checked_values(v, e, out);
  return true;
}

bool select_multiple_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  set_checked_values(v, e, val);
  return true;
}

bool select_multiple_ctl::set_current(html::view* v, html::element* list, html::element* option,
                                      uint32_t key_states, bool) {
  tool::handle<html::element> hold(option);
  html::element* items = get_items_element(v, list);
  if (key_states == key_control) {
    if (option->state & html::state_checked)
      update_option_states(v, list, option, marked, html::state_checked);
    else
      update_option_states(v, list, option, marked | html::state_checked, 0);
  } else if (key_states & key_shift) {
    tool::handle<html::element> anchor;
    for (html::element* x = first_option(v, items); x && !anchor; x = next_option(v, items, x))
      if (x->state & html::state_anchor) anchor = x;
    if (!(key_states & key_control)) clear_selection(v, list, false);
    if (anchor) {
      // From the earlier of the two to the later, both included.
      bool option_first = false;
      for (html::element* x = first_option(v, items); x; x = next_option(v, items, x)) {
        if (x == option || x == anchor.ptr()) {
          option_first = x == option && x != anchor.ptr();
          break;
        }
      }
      html::element* from = option_first ? option : anchor.ptr();
      html::element* to = option_first ? anchor.ptr() : option;
      tool::array<tool::handle<html::element>> range;
      for (html::element* x = from; x; x = next_option(v, items, x)) {
        range.push(x);
        if (x == to) break;
      }
      for (tool::handle<html::element>& x : range) update_option_states(v, list, x, html::state_checked, 0);
      update_option_states(v, list, option, html::state_current, 0);
    } else {
      update_option_states(v, list, option, html::state_current, html::state_checked);
    }
  } else {
    clear_selection(v, list, true);
    update_option_states(v, list, option, marked | html::state_checked, 0);
  }
  current_ = option;
  selected_ = option;
  scroll_option_into_view(v, option);
  return true;
}

// ---- select-checkmarks

bool select_checkmarks_ctl::set_current(html::view* v, html::element* list, html::element* option,
                                        uint32_t key_states, bool) {
  return select_ctl::set_current(v, list, option, key_states, false);
}

void select_checkmarks_ctl::toggle(html::view* v, html::element* list, html::element* option) {
  if (option->state & html::state_checked)
    update_option_states(v, list, option, html::state_unchecked, html::state_checked);
  else
    update_option_states(v, list, option, html::state_checked, html::state_unchecked);
}

bool select_checkmarks_ctl::on_option_mouse(html::view* v, html::element* list, html::event_mouse& evt,
                                            html::element* option) {
  if (evt.code() == html::MOUSE_UP && evt.buttons() == main_button) toggle(v, list, option);
  return select_ctl::on_option_mouse(v, list, evt, option);
}

bool select_checkmarks_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!v || !e || evt.is_sinking() || evt.code() != html::KEY_DOWN) return select_ctl::on_key(v, e, evt);
  tool::handle<html::element> hold(e);
  if (evt.key_code() == vk_space) {
    tool::handle<html::element> cur = current_.ptr();
    if (!cur) return false;
    toggle(v, e, cur);
    notify_selection_changed(v, e, cur, select_by_keyboard);
    return true;
  }
  if (evt.key_code() == vk_a && (evt.keyboard_state() & key_control)) {
    html::element* items = get_items_element(v, e);
    html::element* first = first_option(v, items);
    if (!first) return true;
    bool check = !(first->state & html::state_checked);
    tool::array<tool::handle<html::element>> all;
    for (html::element* x = first; x; x = next_option(v, items, x)) all.push(x);
    for (tool::handle<html::element>& x : all)
      if (check)
        update_option_states(v, e, x, html::state_checked, html::state_unchecked);
      else
        update_option_states(v, e, x, html::state_unchecked, html::state_checked);
    return true;
  }
  return select_ctl::on_key(v, e, evt);
}

void select_checkmarks_ctl::notify_selection_changed(html::view* v, html::element* list, html::element* option,
                                                     uint32_t reason) {
  post_click(v, list, option, reason);
}

tool::handle<html::ctl> make_select_multiple(html::element*) {
  return tool::handle<html::ctl>(new select_multiple_ctl());
}
tool::handle<html::ctl> make_select_checkmarks(html::element*) {
  return tool::handle<html::ctl>(new select_checkmarks_ctl());
}

}  // namespace html::behavior
