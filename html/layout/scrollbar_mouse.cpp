// Pointer input of a scroll bar: the part under the pointer, presses that step, page or grab the
// slider, repetition on the view's mouse ticks while the press stays on its part, slider drags and
// jumps, and the scroll commands handed to the element. The overlay indicator's fading runs on the
// element's timers 9 (show), 8 (hide) and 3 (fade step).
#include <algorithm>

#include "gool/cursor.h"
#include "html/dom/element.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/scrollbar.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr uint32_t left_button = 1;
constexpr uint32_t key_shift = 0x02;
constexpr int32_t scroll_source_bar = 2;
constexpr int stock_arrow_cursor = 0;
constexpr uint32_t element_timer = 1;
constexpr uint32_t show_delay_ms = 100, hide_delay_ms = 2000, fade_step_ms = 16;
constexpr int32_t fade_full = 10;

int32_t clamp_i32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool inside(const gool::geom::rect_t<int>& r, gool::geom::point_t<int> pt) {
  return pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
}

bool within(html::element* target, html::element* e) {
  for (html::element* t = target; t; t = t->parent())
    if (t == e) return true;
  return false;
}

}  // namespace

void scrollbar::notify(html::view* v, html::element* e, uint32_t command, int32_t pos, int32_t part) {
  if (!v || !e) return;
  int64_t hi = last_pos();
  pos = int64_t(min) >= hi ? min : clamp_i32(std::clamp<int64_t>(pos, min, hi));
  tool::handle<html::element> hold(e);
  html::event_scroll evt(e, command, pos, vertical, scroll_source_bar, uint32_t(part));
  e->on_scroll(v, evt);
}

void scrollbar::refresh(html::view* v, html::element* e) {
  if (!v || !e) return;
  resolve_styles(v, e);
  gool::geom::rect_t<int> r = rect;
  if (vertical) {
    // Down to the element's bottom edge, the corner included; an element not laid out yet has
    // no height to reach.
    int32_t height = e->border_box_height(v);
    if (height != html::layout_px::not_set) r.bottom = std::max(r.bottom, height - 1);
  }
  v->refresh_element(e, r);
}

bool scrollbar::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e) return false;
  const gool::geom::point_t<int> pt = evt.position();
  if (!pressed && !inside(rect, pt)) {
    if (active_part != part_base) {
      active_part = part_base;
      refresh(v, e);
    }
    return false;
  }
  if (!within(evt.target.ptr(), e)) return false;
  if (gool::cursor* arrow = gool::cursor::stock(stock_arrow_cursor)) evt.cursor = arrow;
  const bool sinking = evt.is_sinking();
  const bool left_held = (evt.buttons() & left_button) != 0;
  const int64_t along = vertical ? int64_t(pt.y) - rect.top : int64_t(pt.x) - rect.left;
  const int32_t thickness = vertical ? rect.right - rect.left + 1 : rect.bottom - rect.top + 1;
  const int32_t length = vertical ? rect.bottom - rect.top + 1 : rect.right - rect.left + 1;
  // The slider placed at an offset along the bar, and the position that follows.
  auto drag_to = [&](int64_t offset) {
    offset = std::max<int64_t>(offset, prev_length);
    offset = std::min<int64_t>(offset, int64_t(length) - slider_length - next_length);
    int32_t p = pos_of_offset(clamp_i32(offset), thickness, length);
    refresh(v, e);
    notify(v, e, SCROLL_POS, p, active_part);
    return true;
  };
  // What a press on the part does; a held press repeats it on each tick.
  auto press_action = [&](int32_t h) {
    const int32_t now = value();
    switch (h) {
      case part_next: notify(v, e, SCROLL_STEP_PLUS, clamp_i32(int64_t(now) + step), active_part); break;
      case part_prev: notify(v, e, SCROLL_STEP_MINUS, clamp_i32(int64_t(now) - step), active_part); break;
      case part_slider:
        grab_offset = clamp_i32(along - slider_offset);
        notify(v, e, SCROLL_SLIDER_PRESSED, now, active_part);
        break;
      case part_prev_page: notify(v, e, SCROLL_PAGE_MINUS, clamp_i32(int64_t(now) - page), active_part); break;
      case part_next_page: notify(v, e, SCROLL_PAGE_PLUS, clamp_i32(int64_t(now) + page), active_part); break;
      case part_corner: notify(v, e, SCROLL_CORNER_PRESSED, 0, active_part); break;
      default: break;
    }
  };
  const uint32_t code = evt.code();
  switch (code) {
    case MOUSE_LEAVE:
      if (!left_held) {
        active_part = part_base;
        refresh(v, e);
      }
      return false;
    case MOUSE_MOVE:
      if (!sinking || evt.target.ptr() != e) return false;
      if (pressed && left_held) {
        if (active_part == part_slider) return drag_to(along - grab_offset);
        return true;
      }
      if (int32_t h = hit_test(pt); h != active_part) {
        active_part = h;
        refresh(v, e);
      }
      return true;
    case MOUSE_UP: {
      if (!sinking) return false;
      v->release_capture_of(e);
      if (!pressed) active_part = hit_test(pt);
      const bool was_pressed = pressed;
      pressed = false;
      if (was_pressed && left_held) {
        if (active_part == part_slider) notify(v, e, SCROLL_SLIDER_RELEASED, value(), part_slider);
        if (active_part == part_corner) notify(v, e, SCROLL_CORNER_RELEASED, 0, part_corner);
      }
      refresh(v, e);
      return true;
    }
    case MOUSE_TICK:
      if (!sinking) return false;
      if (!left_held || !pressed) return true;
      if (int32_t h = hit_test(pt); h == active_part && h != part_slider) press_action(h);
      return true;
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
    case MOUSE_TCLICK: {
      if (!sinking || !left_held || evt.target.ptr() != e) return false;
      if (code == MOUSE_DOWN) v->set_capture_strict(e);
      if (evt.keyboard_state() & key_shift) {
        if (!pressed) {
          active_part = part_slider;
          pressed = true;
        }
        return drag_to(along - slider_length / 2 - grab_offset);
      }
      const int32_t h = hit_test(pt);
      if (!pressed) {
        active_part = h;
        pressed = true;
      }
      refresh(v, e);
      press_action(h);
      return true;
    }
    case MOUSE_CHECK: return true;
    default: return false;
  }
}

bool scrollbar_indicator::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  bool handled = scrollbar::on_mouse(v, e, evt);
  if (!v || !e || !evt.is_sinking()) return handled;
  if (active_part != part_base && evt.code() == MOUSE_MOVE)
    v->set_timer(e, show_delay_ms, timer_show, element_timer);
  else if (active_part == part_base && evt.code() == MOUSE_IDLE && fade_step > 0)
    v->set_timer(e, hide_delay_ms, timer_hide, element_timer);
  return handled;
}

bool scrollbar_indicator::on_timer(html::view* v, html::element* e, uint32_t id) {
  switch (id) {
    case timer_show:
      if (fade_step == 0 && active_part != part_base) {
        if (v) v->set_timer(e, fade_step_ms, timer_fade, element_timer);
        fade_step = 1;
        fade_direction = +1;
      }
      return false;
    case timer_hide:
      if (fade_step >= 1) {
        fade_direction = -1;
        fade_step = fade_full - 1;
        if (v) v->set_timer(e, fade_step_ms, timer_fade, element_timer);
      }
      return false;
    case timer_fade: {
      bool keep = fade_step >= 1 && fade_step <= fade_full - 1;
      if (keep)
        fade_step += fade_direction;
      else
        fade_direction = 0;
      refresh(v, e);
      return keep;
    }
    default: return false;
  }
}

void scrollbar_indicator::on_enter(html::view* v, html::element* e) {
  hovered = true;
  refresh(v, e);
}

void scrollbar_indicator::on_leave(html::view* v, html::element* e) {
  hovered = false;
  if (!pressed && fade_step > 0 && v) v->set_timer(e, hide_delay_ms, timer_hide, element_timer);
  refresh(v, e);
}

void scrollbar_indicator::refresh(html::view* v, html::element* e) {
  if (!v || !e) return;
  resolve_styles(v, e);
  v->refresh_element(e, {0, 0, -1, -1});
}

}  // namespace html
