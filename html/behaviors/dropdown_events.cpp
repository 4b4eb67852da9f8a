// The drop-down's events: the behaviour events that open the popup and mirror the list's choice,
// the "set-current" the list executed, mouse, wheel, keys, focus and the script call "showPopup".
#include "html/behaviors/dropdown_select_ctl.h"

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_pass_access.h"
#include "html/view/behavior_delivery.h"
#include "html/view/event_classes.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

const gool::geom::rect_t<int> whole_element{0, 0, -1, -1};
constexpr uint32_t key_tab = 9, key_enter = 13, key_escape = 27, key_prior = 33, key_next = 34, key_end = 35,
                   key_home = 36, key_up = 38, key_down = 40, key_f4 = 115;
constexpr uint32_t key_extended = 0x20;
constexpr uint32_t event_became_current = 29;
constexpr uint32_t focus_by_keyboard = 2, focus_by_keyboard_back = 3;

bool inside(html::element* target, html::element* part) { return target && part && target->is_inside(part, true); }

// Whether the element's width follows its content: a change of the options may change it.
bool width_follows_content(html::view* v, html::element* e) {
  using lv = html::length_value;
  const html::style& s = html::block_pass::used(e, v);
  auto intrinsic = [](const lv& l) {
    return l.unit() == lv::keyword && (l.number() == lv::kw_min_content || l.number() == lv::kw_max_content);
  };
  return !s.width.is_set() || s.width.is_auto() || intrinsic(s.width) || intrinsic(s.min_width) ||
         intrinsic(s.max_width);
}

}  // namespace

void dd_select_ctl::post(html::view* v, html::element* source, html::element* target, uint32_t code,
                         uint32_t reason) {
  if (!v) return;
  html::event_behavior evt(source, target, code, reason);
  v->queue_event(evt, true);
}

bool dd_select_ctl::deliver_to_list(html::view* v, html::event_key& evt) {
  tool::handle<html::element> list(list_.ptr());
  if (!list) return false;
  return html::deliver_key(v, list, evt);
}

// ---- Behaviour events and commands

bool dd_select_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (!v || !e) return false;
  tool::handle<html::element> hold(e);
  html::element* target = evt.target.ptr();
  html::element* list = list_.ptr();
  if (evt.is_sinking()) {
    if (!list || target != list) {
      if (evt.code() == html::EDIT_VALUE_CHANGED && caption_editable() && target == caption_.ptr()) {
        tool::handle<html::element> held(list);
        shown_ = chosen_ = nullptr;
        tool::value typed;
        html::get_element_value(v, caption_.ptr(), typed, 0);
        if (select_ctl* s = list_behavior()) s->set_value(v, held, typed);
      }
      return false;
    }
    if (evt.code() == html::SELECT_VALUE_CHANGED) {
      update_caption(v, e);
      if (is_multiple()) post(v, e, e, html::SELECT_VALUE_CHANGED, evt.reason());
      return true;
    }
    if (evt.code() == html::SELECT_SELECTION_CHANGING) {
      update_caption(v, e);
      chosen_ = evt.source();
      if (!is_open(e)) post(v, e, e, html::SELECT_VALUE_CHANGED, evt.reason());
      if (html::element* option = evt.source()) post(v, option, e, event_became_current, 0);
      return true;
    }
    return false;
  }
  switch (evt.code()) {
    case html::BUTTON_PRESS:
      if (!is_own_part(v, e, target)) return false;
      post(v, e, e, html::SHOW_POPUP, 0);
      return true;
    case html::POPUP_READY:
      if (list && target == list)
        if (html::element* shown = shown_.ptr()) v->scroll_to_view(shown, false, 0);
      return false;
    case html::POPUP_DISMISSED:
      if (!list || evt.source() != list) return false;
      last_dismissal_ = v->ms_clock();
      dismissed_ = true;
      html::clear_state(e, v, html::state_expanded);
      html::set_state(e, v, html::state_collapsed);
      if (chosen_.ptr() && chosen_.ptr() != at_opening_.ptr())
        post(v, e, e, html::SELECT_VALUE_CHANGED, evt.reason());
      return false;
    case html::CONTENT_CHANGED:
      if (target == e) {
        attached(v, e);
        update_caption(v, e);
        html::view::update(v, e, html::update_remeasure);
      } else if (list && inside(target, list) && width_follows_content(v, e)) {
        e->reset_layout(v);
        html::view::update(v, e, html::update_remeasure);
      }
      return false;
    case html::ACTIVATE_CHILD:
      if (target != e) return false;
      if (is_open(e))
        close_popup(v, e, true);
      else
        post(v, e, e, html::SHOW_POPUP, 0);
      return true;
    case event_became_current:
      // An option made current from outside (script): the list has taken it silently by now.
      if (list && inside(evt.source(), list)) update_caption(v, e);
      return false;
    case html::SHOW_POPUP:
      if (target != e || is_open(e)) return false;
      if (dismissed_ && v->ms_clock() - last_dismissal_ <= reopen_guard_ms) return false;
      open_popup(v, e);
      return true;
    default:
      return false;
  }
}

bool dd_select_ctl::on_command(html::view* v, html::element* e, html::event_command& evt) {
  // The list has executed it: its cursor and selection stand where the command put them.
  if (!v || !e || evt.code_word != (html::HANDLED | html::COMMAND_EXEC)) return false;
  if (evt.command_name != tool::wstring(u"set-current")) return false;
  update_caption(v, e);
  return true;
}

// ---- Mouse

bool dd_select_ctl::on_mouse_wheel(html::view* v, html::element* e, html::event_mouse& evt) {
  html::element* list = list_.ptr();
  if ((list->state & html::state_popup) || v->focus_element.ptr() != e) return false;
  html::event_key key(list, html::KEY_DOWN, evt.wheel_delta() < 0 ? key_down : key_up, 0);
  deliver_to_list(v, key);
  return true;
}

bool dd_select_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  html::element* list = list_.ptr();
  if (!v || !e || !list) return false;
  tool::handle<html::element> hold(e);
  html::element* target = evt.target.ptr();
  switch (evt.code()) {
    case html::MOUSE_DOWN:
      if (!evt.is_sinking() || !is_open(e) || inside(target, list)) return false;
      close_popup(v, e, true);
      return true;
    case html::MOUSE_WHEEL:
      return !evt.is_sinking() && on_mouse_wheel(v, e, evt);
    case html::MOUSE_UP:
      // A choice made by pressing or dragging in the list is confirmed on release.
      if (evt.is_sinking() || !is_open(e) || !inside(target, list) || !inside(v->pressed_element.ptr(), list))
        return false;
      close_popup(v, e, true);
      return true;
    default:
      return false;
  }
}

// ---- Keys

bool dd_select_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  html::element* list = list_.ptr();
  if (!v || !e || evt.is_sinking() || !caption_.ptr() || !button_.ptr() || !list) return false;
  tool::handle<html::element> hold(e);
  tool::handle<html::element> held_list(list);
  bool shown = (list->state & html::state_popup) != 0;
  uint32_t states = evt.keyboard_state() & ~key_extended;
  uint32_t key = evt.key_code();
  // What came through the list has been there already; what the editable caption typed is its own.
  bool from_list = inside(evt.target.ptr(), list);
  if (evt.code() == html::KEY_CHAR) {
    if (shown || states || from_list || (caption_editable() && inside(evt.target.ptr(), caption_.ptr())))
      return false;
    if (!deliver_to_list(v, evt)) return false;
    update_caption(v, e);
    return true;
  }
  if (evt.code() != html::KEY_DOWN) return false;
  if (shown) {
    if (key == key_tab) {
      // The popup closes and the focus moves on from the drop-down.
      close_popup(v, e, false);
      v->set_focus_element(e, 0);
      return false;
    }
    if ((key == key_enter || key == key_f4) && !states) {
      close_popup(v, e, true);
      return true;
    }
    if (key == key_escape && !states) {
      if (select_ctl* s = list_behavior(); s && at_opening_.ptr()) {
        tool::handle<html::element> back(at_opening_.ptr());
        s->set_current(v, held_list, back, 0, true);
      }
      update_caption(v, e);
      chosen_ = nullptr;
      close_popup(v, e, true);
      return true;
    }
    return !from_list && deliver_to_list(v, evt);
  }
  if ((key == key_down && states) || (key == key_f4 && !states)) {
    open_popup(v, e);
    return true;
  }
  if (states || from_list) return false;
  switch (key) {
    case key_prior:
    case key_next:
    case key_end:
    case key_home:
    case key_up:
    case key_down: return deliver_to_list(v, evt);
    default: return false;
  }
}

// ---- Focus

bool dd_select_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  html::element* caption = caption_.ptr();
  if (!v || !e || !caption || !button_.ptr()) return false;
  tool::handle<html::element> hold(e);
  html::element* list = list_.ptr();
  // FOCUS_OUT names the element the focus goes to.
  if (evt.code_word == (html::FOCUS_OUT | html::SINKING)) {
    if (!list || !inside(evt.target.ptr(), list)) close_popup(v, e, false);
    return false;
  }
  if (evt.code_word != html::FOCUS_IN && evt.code_word != html::FOCUS_OUT) return false;
  bool in = evt.code_word == html::FOCUS_IN;
  if (caption_editable() && v->focus_element.ptr() == caption) {
    if (in)
      html::set_focus_state(e, v, evt.cause == focus_by_keyboard || evt.cause == focus_by_keyboard_back);
    else
      html::clear_focus_state(e, v);
  } else {
    // The caption shows the focus while it stays on the drop-down or in its list.
    bool focused = in || inside(evt.target.ptr(), list);
    caption->reset_style();
    if (focused)
      caption->state |= html::state_current;
    else
      caption->state &= ~html::state_current;
    caption->restyle(v);
  }
  v->refresh_element(e, whole_element);
  return true;
}

// ---- Script

bool dd_select_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc,
                                   const tool::value* argv, tool::value& result) {
  if (!v || !e || name != tool::chars("showPopup") || argc > 1) return false;
  tool::handle<html::element> hold(e);
  if (argc == 1 && argv[0].payload() == 0)
    close_popup(v, e, false);
  else
    open_popup(v, e);
  result = tool::value(true);
  return true;
}

}  // namespace html::behavior
