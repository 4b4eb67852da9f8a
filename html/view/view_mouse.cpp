// The view's mouse input: the raw entry from the window and the mouse state machine. It finds the
// target (confined by the capture or the input root), sends the hover pairs, arms and fires the
// click, the triple click and the drag request, runs the tick, idle and leave timers, and hands
// the cursor to the window.
#include <cstdint>
#include <vector>

#include "gool/cursor.h"
#include "gool/scale_size.h"
#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/paint/animation.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/hover_leave.h"
#include "html/view/update_scope.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;

// View timers of mouse input (kind 1).
constexpr uint64_t timer_leave_check = 11;
constexpr uint64_t timer_idle = 12;
constexpr uint64_t timer_first_tick = 13;
constexpr uint64_t timer_next_tick = 14;
constexpr uint32_t view_timer_kind = 1;
constexpr uint32_t touch_bit = 0x40;
constexpr uint32_t premoved_move = 0x10002;  // a move the window already handled
constexpr uint32_t window_client_area = 1;   // the hit-test answer for the client area

bool is_set(uint32_t flag) { return flag != 0 && flag != 255 && flag != 0xFFFFFFFFu; }

// Euclidean distance rounded down, in 64 bits so that drags across large desktops cannot overflow.
uint64_t distance(point a, point b) {
  int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
  uint64_t sq = uint64_t(dx * dx) + uint64_t(dy * dy);
  uint64_t root = 0;
  uint64_t bit = uint64_t(1) << 62;
  while (bit > sq) bit >>= 2;
  while (bit) {
    if (sq >= root + bit) {
      sq -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}

// Whether `e` is `a` or lies below it through owners and parents.
bool within(html::view* v, html::element* e, html::element* a) {
  for (; e; e = html::view::event_parent(e, v))
    if (e == a) return true;
  return false;
}

// The nearest common ancestor of two elements, an element counting as its own ancestor. Both
// paths are collected once and compared from the top, so deep trees cost their depth, not its
// square (every hover change asks).
html::element* common_ancestor(html::view* v, html::element* a, html::element* b) {
  if (!a || !b) return nullptr;
  if (a == b) return a;
  thread_local std::vector<html::element*> up_a, up_b;
  up_a.clear();
  up_b.clear();
  for (html::element* at = a; at; at = html::view::event_parent(at, v)) up_a.push_back(at);
  for (html::element* at = b; at; at = html::view::event_parent(at, v)) up_b.push_back(at);
  html::element* common = nullptr;
  for (size_t i = up_a.size(), j = up_b.size(); i > 0 && j > 0 && up_a[i - 1] == up_b[j - 1]; --i, --j)
    common = up_a[i - 1];
  return common;
}

// The drag-request and triple-click distance: 3 device-independent pixels at the view's resolution.
uint64_t drag_distance(html::view* v) { return uint64_t(gool::scale_size_by_resolution(*v, {3, 3}).x); }

}  // namespace

bool view::on_mouse_raw(uint32_t code, uint32_t buttons, uint32_t key_state, point pt) {
  tool::handle<html::view> hold(this);
  if (code == MOUSE_MOVE) {
    set_timer(nullptr, double_click_time() + 2, timer_idle, view_timer_kind);
    if (!is_set(mouse_inside)) {
      mouse_inside = 1;
      set_timer(nullptr, 40, timer_leave_check, view_timer_kind);
      on_mouse(MOUSE_ENTER, buttons, key_state, pt);
    }
  }
  bool result = on_mouse(code, buttons, key_state, pt);
  if (code == MOUSE_UP) {
    kill_timer(nullptr, timer_first_tick, view_timer_kind);
    kill_timer(nullptr, timer_next_tick, view_timer_kind);
    if (key_state & touch_bit) {
      touch_active = 0;
      on_mouse(MOUSE_LEAVE, 0, key_state, pt);
      mouse_inside = 0;
    }
  } else if (code == MOUSE_DOWN) {
    kill_timer(nullptr, timer_next_tick, view_timer_kind);
    set_timer(nullptr, 408, timer_first_tick, view_timer_kind);
  }
  return result;
}

void view::close_popups_outside(point pt) {
  html::element* at = element_at(pt);
  if (!at) at = current_document();
  // The nearest element shown in a popup window of its own, else the topmost one, through owners
  // and parents: a press inside a popup closes only the popups opened from inside it, a press
  // outside every popup closes them all.
  html::element* owner = at;
  for (html::element* e = at; e; e = event_parent(e, this)) {
    owner = e;
    html::popup* p = popup_window_of(e);
    if (p && p->of_popup_kind()) break;
  }
  if (!owner) return;
  tool::handle<html::element> hold(owner);
  html::event_behavior evt(owner, owner, CLOSE_POPUPS_INSIDE, 0);
  send_event(evt);
}

html::element* view::mouse_target(html::element* e) {
  if (closed || !e) return nullptr;
  html::element* start = e;
  for (html::element* at = e; at; at = at->layout_parent(this)) {
    html::animation* a = at->rare().animations.ptr();
    if (a && tool::chars(a->name()) == tool::chars("scroll")) {
      start = at;
      break;
    }
  }
  return enabled_target(start);
}

void view::recheck_mouse(bool force) {
  if (touch_active == 0 || touch_active == -1) return;
  if (!is_set(mouse_inside) || in_size_move) return;
  if (!force && (last_mouse_kind == MOUSE_MOVE || last_mouse_kind == MOUSE_CHECK)) return;
  on_mouse(MOUSE_CHECK, last_mouse_buttons, last_keyboard_state(), last_mouse_point);
}

bool view::on_mouse_timer(uint64_t user_id, uint32_t kind) {
  if (kind != view_timer_kind || user_id < timer_leave_check || user_id > timer_next_tick) return false;
  tool::handle<html::view> hold(this);
  switch (user_id) {
    case timer_leave_check: {
      if (!is_set(mouse_inside)) break;
      point c = cursor_position(), o = screen_origin();
      point screen{c.x + o.x, c.y + o.y};
      if (!is_screen_point_over(screen)) {
        on_mouse(MOUSE_LEAVE, last_mouse_buttons, 0, screen);
        mouse_inside = 0;
        kill_timer(nullptr, timer_leave_check, view_timer_kind);
        kill_timer(nullptr, timer_idle, view_timer_kind);
      }
      break;
    }
    case timer_idle:
      if (!is_set(mouse_inside)) break;
      kill_timer(nullptr, timer_idle, view_timer_kind);
      on_mouse(MOUSE_IDLE, 0, 0, last_mouse_point);
      break;
    case timer_first_tick:
      kill_timer(nullptr, timer_first_tick, view_timer_kind);
      if (on_mouse(MOUSE_TICK, last_mouse_buttons, 0, last_mouse_point))
        set_timer(nullptr, 51, timer_next_tick, view_timer_kind);
      break;
    case timer_next_tick:
      if (on_mouse(MOUSE_TICK, last_mouse_buttons, 0, last_mouse_point))
        set_timer(nullptr, 51, timer_next_tick, view_timer_kind);
      else
        kill_timer(nullptr, timer_next_tick, view_timer_kind);
      break;
  }
  return true;
}

bool view::on_mouse(uint32_t code, uint32_t buttons, uint32_t key_state, point pt) {
  if (code != MOUSE_CHECK) set_last_keyboard_state(key_state);
  html::document* d = current_document();
  if (!d || d->view() != this) return false;
  tool::handle<html::view> hold(this);
  tool::handle<html::document> doc(d);
  if (code <= MOUSE_DCLICK) {
    last_mouse_point = pt;
    last_mouse_buttons = buttons;
    if (code == MOUSE_DCLICK) {
      last_dclick_time = ms_clock();
      dclick_armed = true;
    }
  }
  last_mouse_kind = code;

  html::event_mouse evt(nullptr, pt, buttons, key_state);
  evt.code_word = 0;
  evt.cursor = gool::cursor::stock(0);

  // The target, confined by the capture, else the input root.
  tool::handle<html::element> target;
  html::element* confining = get_capture();
  if (!confining) confining = get_input_root();
  if (confining) {
    html::style* s = confining->current_style();
    bool inline_display = s && s->display == display_inline;
    if (capture_strict && confining == capture_element.ptr()) {
      target = confining;
    } else if (inline_display) {
      target = confining;
    } else {
      html::element* hit = element_at(pt);
      target = hit && within(this, hit, confining) ? hit : confining;
    }
    html::style* ts = target->current_style();
    evt.cursor = ts ? ts->cursor : tool::handle<gool::cursor>();
  } else {
    if (code == MOUSE_CHECK || code == MOUSE_TICK || code == MOUSE_IDLE)
      target = element_under_cursor();
    else if (code != MOUSE_LEAVE)
      target = element_at(pt);
    // What the document says lies under the point: a window part other than the client area
    // keeps the window's own cursor.
    html::event_mouse probe(nullptr, pt, buttons, key_state);
    probe.code_word = MOUSE_HIT_TEST;
    dispatch_mouse(doc, probe);
    if (probe.is_handled() && probe.data().get_int(0) != int32_t(window_client_area))
      evt.cursor = nullptr;
  }

  if (code == MOUSE_UP) set_capture(nullptr);

  target = mouse_target(target);
  evt.target = target;
  html::update_scope scope(this, target ? target.ptr() : hover_element.ptr(), code > MOUSE_DCLICK, code <= MOUSE_DCLICK);

  // Hover change: the leave pair to the old hover element, then the enter pair to the new one.
  tool::handle<html::element> hover = hover_element;
  if (target != hover || !(target && (target->state & state_hover))) {
    tool::handle<html::element> old = hover;
    hover_element = target;
    html::element* common = target && old && target == old ? event_parent(old, this) : common_ancestor(this, target, old);
    tool::handle<html::element> common_hold(common);
    evt.target = target ? target.ptr() : static_cast<html::element*>(doc.ptr());
    uint32_t saved_word = evt.code_word;
    if (old && owns(old)) {
      send_leave_pair(this, old, common, evt);
    }
    if (code != MOUSE_LEAVE && target) {
      evt.code_word = MOUSE_ENTER | SINKING;
      send_sinking(target, common, evt);
      evt.code_word = MOUSE_ENTER;
      send_bubbling(target, common, evt);
      for (html::element* at = target; at && at != common; at = event_parent(at, this))
        set_state(at, this, state_hover);
      hover = target;
    } else {
      hover = nullptr;
    }
    if (code == MOUSE_LEAVE) hover_element = nullptr;
    evt.code_word = saved_word;  // the HANDLED bits of the pairs are dropped
    evt.target = target;
  }

  evt.code_word = code;
  bool result = false;
  bool apply_cursor = true;
  bool force_cursor = false;
  switch (code) {
    case MOUSE_CHECK:
      if (!hover) return true;
      evt.cursor = nullptr;
      evt.button_word = 0;
      dispatch_mouse(hover, evt);
      if (evt.cursor) set_cursor(evt.cursor);
      return true;
    case MOUSE_LEAVE:
      dispatch_mouse(hover, evt);
      for (tool::handle<html::ctl> c = window_handlers; c; c = c->next)
        if ((c->subscriptions & HANDLE_MOUSE) && c->on_mouse(this, d, evt)) evt.set_handled();
      return evt.is_handled();
    case MOUSE_MOVE:
      if (buttons == 1 && !drag_request_sent && distance(mouse_down_point, pt) > drag_distance(this)) {
        html::event_mouse request(evt);
        request.target = evt.target;
        request.code_word = MOUSE_DRAG_REQUEST;
        drag_request_sent = 1;
        result = dispatch_mouse(hover, request);
        if (!result) result = dispatch_mouse(hover, evt);
      } else {
        result = dispatch_mouse(hover, evt);
      }
      if (buttons == 1) do_idle_now();
      break;
    case MOUSE_UP: {
      result = dispatch_mouse(hover, evt);
      if (result) {
        pressed_element = nullptr;
        force_cursor = true;
        break;
      }
      tool::handle<html::element> pressed(pressed_element.ptr());
      pressed_element = nullptr;
      if (pressed && buttons == 1) {
        tool::handle<html::element> click_target(common_ancestor(this, pressed, hover));
        if (click_target) {
          evt.code_word = MOUSE_CLICK;
          evt.target = click_target;
          dispatch_mouse(click_target, evt);
        }
      }
      result = false;
      break;
    }
    case MOUSE_DOWN: {
      pressed_element = buttons == 1 ? hover.ptr() : nullptr;
      point old_down = mouse_down_point;
      mouse_down_point = pt;
      drag_request_sent = 0;
      tool::handle<html::element> old_focus = focus_element;
      focus_taken_on_press = 0;
      if (!child_popups.is_empty()) close_popups_outside(pt);
      uint32_t now = ms_clock();
      // Only a press soon after a double click is a triple click, whatever the clock reads.
      if (dclick_armed && now - last_dclick_time < double_click_time() && distance(old_down, pt) <= drag_distance(this)) {
        dclick_armed = false;
        evt.code_word = MOUSE_TCLICK;
        result = dispatch_mouse(hover, evt);
        if (!result) {
          evt.code_word = MOUSE_DOWN;
          result = dispatch_mouse(hover, evt);
        }
      } else {
        result = dispatch_mouse(hover, evt);
      }
      if (!focus_taken_on_press && focus_element != old_focus && hover) set_focus_element(hover, 1);
      break;
    }
    case MOUSE_DCLICK: {
      tool::handle<html::element> old_focus = focus_element;
      result = dispatch_mouse(hover, evt);
      if (focus_element == old_focus && !result && hover) set_focus_element(hover, 1);
      break;
    }
    case MOUSE_WHEEL:
      last_mouse_buttons = 0;
      return dispatch_mouse(hover, evt);
    case MOUSE_TICK:
    case MOUSE_IDLE:
    case MOUSE_TCLICK:
    case 252:
    case 253:
      result = dispatch_mouse(hover, evt);
      break;
    case premoved_move:
      force_cursor = true;
      result = true;
      break;
    default:
      result = false;
      break;
  }
  if (apply_cursor && evt.cursor && (force_cursor || !drag_in_progress)) set_cursor(evt.cursor);
  return result;
}

}  // namespace html
