// The element's own answer to mouse events, after its scroll bars and before its behaviours:
// the cursor from its style, the hover, active, pressed, pointer-outside and drag-over states by
// the whole code word, focus on an unhandled press, and scrolling by the mouse wheel.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/layout/element_extents.h"
#include "html/layout/scrollbar.h"
#include "html/view/behavior_delivery.h"
#include "html/view/element_scrolling.h"
#include "html/view/event_classes.h"
#include "html/view/scroll_manner.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;

constexpr uint64_t state_drag_over = 0x100000;
constexpr uint64_t outside_above = uint64_t(1) << 36, outside_below = uint64_t(2) << 36;
constexpr uint64_t outside_left = uint64_t(4) << 36, outside_right = uint64_t(8) << 36;
constexpr uint64_t outside_bits = outside_above | outside_below | outside_left | outside_right;
constexpr uint32_t key_control = 0x01, key_shift = 0x02, key_touch = 0x40;
constexpr uint32_t scroll_source_wheel = 4;

int32_t clamp_i32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Which sides of the element's border box the point (element coordinates) lies beyond.
uint64_t outside_of(html::element* e, html::view* v, point pt) {
  gool::geom::rect_t<int> box = e->border_box(v, 0);
  uint64_t bits = 0;
  if (pt.y < box.top) bits |= outside_above;
  if (pt.y > box.bottom) bits |= outside_below;
  if (pt.x < box.left) bits |= outside_left;
  if (pt.x > box.right) bits |= outside_right;
  return bits;
}

// Whether the view shows the element, in amortized constant time over a pass: the element last
// found shown, or its parent or child, is shown while the view reports no tree change; anything
// else is looked up in full.
bool shown_in_pass(html::element* e, html::view* v) {
  thread_local tool::weak_handle<html::element> last;
  thread_local const html::view* last_view = nullptr;
  thread_local uint64_t generation = 0;
  html::element* known = last.ptr();
  bool linked = known && last_view == v && generation == v->tree_generation &&
                (known == e || e->parent() == known || known->parent() == e);
  if (!linked && !v->shows(e)) return false;
  last = e;
  last_view = v;
  generation = v->tree_generation;
  return true;
}

// The states of the mouse model, without a walk to the document for an element the pass shows.
void set_bits(html::element* e, html::view* v, uint64_t bits) {
  if (shown_in_pass(e, v))
    set_shown_state(e, v, bits);
  else
    set_state(e, v, bits);
}
void clear_bits(html::element* e, html::view* v, uint64_t bits) {
  if (!(e->state & bits)) return;
  if (shown_in_pass(e, v))
    clear_shown_state(e, v, bits);
  else
    clear_state(e, v, bits);
}

bool cursor_code(uint32_t code) {
  switch (code) {
    case MOUSE_ENTER: case MOUSE_MOVE: case MOUSE_UP: case MOUSE_DOWN: case MOUSE_DCLICK: case MOUSE_TICK:
    case MOUSE_IDLE: case DRAG_ENTER: case 252: case 253: case MOUSE_CHECK: return true;
    default: return false;
  }
}

// Set while touch contacts are down: a tristate, where 0, 255 and -1 read as not set.
bool touch_mode(html::view* v) { return v->touch_active != 0 && v->touch_active != 255 && v->touch_active != -1; }

// The wheel: CONTROL does not scroll, SHIFT swaps the axes, the amounts turn into pixels by the
// wheel step unless touch input drives the view; an axis with a scrolling overflow that can
// scroll moves; an unchanged position leaves the scroll to the containing scroller.
bool on_wheel(html::element* self, html::view* v, html::event_mouse& evt) {
  if (deliver_mouse(v, self, evt)) return true;
  if (evt.keyboard_state() & key_control) return false;
  int64_t first = int16_t(evt.button_word & 0xFFFF), second = int16_t(evt.button_word >> 16);
  if (evt.keyboard_state() & key_shift) std::swap(first, second);
  int64_t dy = first, dx = second;
  if (!touch_mode(v)) {
    point step = element_scrolling::wheel_step(self, v);
    dy = dy * step.y / 960;
    dx = dx * step.x / 960;
  }
  bool vertical = element_scrolling::overflow_y(self, v) >= 2 && element_scrolling::can_scroll_y(self, v);
  bool horizontal = element_scrolling::overflow_x(self, v) >= 2 && element_scrolling::can_scroll_x(self, v);
  if (!vertical && !horizontal) return false;
  element_scrolling::geometry g;
  if (!element_scrolling::geometry_of(self, v, g)) return false;
  html::style* s = self->used_style(v, nullptr, 1);
  bool animated = s && scroll_manner::wheel_animation(*s);
  int kind = animated ? 3 : 2;
  point base = animated ? point{element_scrolling::scroll_x(self), element_scrolling::scroll_y(self)} : g.scroll;
  // The range of each axis, widened by half a viewport at each end for an animated scroll.
  auto moved = [&](int32_t from, int64_t amount, int32_t lo, int32_t last, int32_t viewport) {
    int64_t low = lo, high = std::max<int64_t>(lo, last);
    if (animated) low -= viewport / 2, high += viewport / 2;
    return clamp_i32(std::clamp<int64_t>(int64_t(from) - amount, low, high));
  };
  point to = g.scroll;
  if (vertical) to.y = moved(base.y, dy, g.content.top, g.last.y, g.viewport.y);
  if (horizontal) to.x = moved(base.x, dx, g.content.left, g.last.x, g.viewport.x);
  if (to == (animated ? base : g.scroll)) return element_scrolling::chain_scroll(self, v, kind);
  if (kind == 2) {
    tool::handle<html::element> hold(self);
    if (vertical && to.y != g.scroll.y) {
      html::event_scroll pos(self, SCROLL_POS, to.y, true, scroll_source_wheel, 0);
      self->on_scroll(v, pos);
    }
    if (horizontal && to.x != g.scroll.x) {
      html::event_scroll pos(self, SCROLL_POS, to.x, false, scroll_source_wheel, 0);
      self->on_scroll(v, pos);
    }
  }
  if (v->scroll_to(to, self, kind)) return true;
  return element_scrolling::chain_scroll(self, v, kind);
}

}  // namespace

bool element_class::on_mouse(html::element* self, html::view* v, html::event_mouse& evt) const {
  if (!v) return false;
  tool::handle<html::element> hold(self);
  tool::handle<html::view> hold_view(v);
  tool::handle<html::element> focus_before = v->focus_element;
  uint32_t word = evt.type();

  // The scroll bars first: enter and leave while sinking, then the event itself.
  html::scrollbar* bars[2] = {own_bar(self->ldata->vbar), own_bar(self->ldata->hbar)};
  tool::handle<html::scrollbar> held[2] = {bars[0], bars[1]};
  for (html::scrollbar* bar : bars) {
    if (!bar) continue;
    if (word == (MOUSE_ENTER | SINKING)) bar->on_enter(v, self);
    if (word == (MOUSE_LEAVE | SINKING)) bar->on_leave(v, self);
  }
  for (html::scrollbar* bar : bars) {
    if (!bar || (bar->is_hidden() && !bar->is_overlay()) || !bar->on_mouse(v, self, evt)) continue;
    if (evt.target.ptr() == self && word == (MOUSE_DOWN | SINKING)) v->set_focus_element(self, 1);
    return true;
  }

  // The cursor of the element's style, and of its foreground image under the point.
  uint32_t code = evt.code();
  if ((evt.is_sinking() || evt.target.ptr() == self) && cursor_code(code)) {
    // The style as it stands (an element not styled yet has no cursor to give); the point is
    // worked out only for an element that shows a foreground image.
    if (html::style* s = self->current_style()) {
      if (s->cursor) evt.cursor = s->cursor;
      if (!self->ldata->is_shared_default() && !self->ldata->content_image.empty()) {
        point local = evt.position();
        gool::geom::rect_t<int> content = self->content_box(v, 0);
        if (hit_content_image(v, self, {local.x - content.left, local.y - content.top})) {
          if (s->foreground_image_cursor) evt.cursor = s->foreground_image_cursor;
          evt.on_icon = 1;
        }
      }
    }
  }

  switch (word) {
    case MOUSE_ENTER: {
      uint64_t bits = state_hover | outside_of(self, v, evt.position());
      if (evt.keyboard_state() & key_touch) bits |= state_active;
      set_bits(self, v, bits);
      break;
    }
    case MOUSE_LEAVE:
    case MOUSE_LEAVE | HANDLED:
      clear_bits(self, v, state_hover | state_active | outside_bits | state_pressed);
      break;
    case MOUSE_MOVE: {
      uint64_t now = outside_of(self, v, evt.position());
      uint64_t had = self->state & outside_bits;
      if (now & ~had) set_bits(self, v, now & ~had);
      if (had & ~now) clear_bits(self, v, had & ~now);
      break;
    }
    case MOUSE_UP:
      if (evt.button_word == 1) {
        clear_bits(self, v, state_active);
        bool result = deliver_mouse(v, self, evt);
        if (self->is_connected()) clear_bits(self, v, state_pressed);
        return result;
      }
      break;
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
      if (evt.button_word == 1) {
        set_bits(self, v, state_active | state_pressed);
        if (self->state & state_popup) v->close_popups_of(self);
      }
      break;
    case MOUSE_WHEEL: return on_wheel(self, v, evt);
    case DRAG_ENTER:
      if (evt.target.ptr() == self) set_bits(self, v, state_drag_over);
      break;
    case DRAG_LEAVE:
      if (evt.target.ptr() == self) clear_bits(self, v, state_drag_over);
      break;
    case MOUSE_UP | HANDLED:
      // Active goes too: a release that a behaviour took below must not leave the element active.
      if (evt.button_word == 1) clear_bits(self, v, state_active | state_pressed);
      break;
    case MOUSE_DOWN | HANDLED:
      if (evt.button_word == 1) set_bits(self, v, state_pressed);
      break;
    default: break;
  }

  bool result = deliver_mouse(v, self, evt);
  if (!result && word == MOUSE_DOWN && evt.target.ptr() == self && v->focus_element == focus_before)
    v->set_focus_element(self, 1);
  return result;
}

}  // namespace html
