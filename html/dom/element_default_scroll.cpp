// The element's own answer to scroll events and gestures, after its behaviours: home, end, step,
// page and position scrolling of a scrolling element with the animation its scroll manner asks
// for, and panning by touch gestures with the capture held while the pan runs.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/behavior_delivery.h"
#include "html/view/element_scrolling.h"
#include "html/view/event_classes.h"
#include "html/view/scroll_manner.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;

constexpr uint32_t gesture_start = 1;
constexpr uint32_t gesture_state_begin = 1, gesture_state_end = 4;
constexpr uint32_t pan_vertical = 4, pan_horizontal = 8, pan_with_gutter_and_inertia = 0xC000;

int32_t clamp_i32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool scrolls(html::element* e, html::view* v) {
  return std::max(element_scrolling::overflow_x(e, v), element_scrolling::overflow_y(e, v)) >= 2;
}

}  // namespace

bool element_class::on_scroll(html::element* self, html::view* v, html::event_scroll& evt) const {
  if (!v) return false;
  tool::handle<html::element> hold(self);
  if (deliver_scroll(v, self, evt)) return true;
  if (evt.is_sinking() || !scrolls(self, v)) return false;
  bool vertical = evt.is_vertical();
  int overflow = vertical ? element_scrolling::overflow_y(self, v) : element_scrolling::overflow_x(self, v);
  if (overflow < 2) return false;
  element_scrolling::geometry g;
  if (!element_scrolling::geometry_of(self, v, g)) return false;
  html::style* s = self->used_style(v, nullptr, 1);
  if (!s) return false;
  int axis = vertical ? 1 : 0;
  int32_t lo = vertical ? g.content.top : g.content.left;
  int32_t hi = vertical ? g.content.bottom : g.content.right;
  int32_t position = 0;
  bool animated = false, clamp = true;
  switch (evt.code()) {
    case SCROLL_HOME:
      position = lo;
      animated = scroll_manner::home_animation(*s, axis);
      break;
    case SCROLL_END:
      position = hi;
      animated = scroll_manner::home_animation(*s, axis);
      break;
    case SCROLL_STEP_PLUS:
    case SCROLL_STEP_MINUS: {
      tool::value setting = scroll_manner::step(*s, axis);
      bool plus = evt.code() == SCROLL_STEP_PLUS;
      position = vertical ? (plus ? element_scrolling::step_down(self, v, setting)
                                  : element_scrolling::step_up(self, v, setting))
                          : (plus ? element_scrolling::step_right(self, v, setting)
                                  : element_scrolling::step_left(self, v, setting));
      animated = scroll_manner::step_animation(*s, axis);
      break;
    }
    case SCROLL_PAGE_PLUS:
    case SCROLL_PAGE_MINUS: {
      tool::value setting = scroll_manner::page(*s, axis);
      bool plus = evt.code() == SCROLL_PAGE_PLUS;
      position = vertical ? (plus ? element_scrolling::page_down(self, v, setting)
                                  : element_scrolling::page_up(self, v, setting))
                          : (plus ? element_scrolling::page_right(self, v, setting)
                                  : element_scrolling::page_left(self, v, setting));
      animated = scroll_manner::page_animation(*s, axis);
      break;
    }
    case SCROLL_POS:
      position = evt.pos;
      clamp = false;
      break;
    default: return false;
  }
  if (clamp) {
    int64_t high = std::max<int64_t>(lo, vertical ? g.last.y : g.last.x);
    position = clamp_i32(std::clamp<int64_t>(position, lo, high));
  }
  point to = g.scroll;
  (vertical ? to.y : to.x) = position;
  if (to == g.scroll) return false;
  return v->scroll_to(to, self, animated ? 3 : 2);
}

bool element_class::on_gesture(html::element* self, html::view* v, html::event_gesture& evt) const {
  if (!v) return false;
  tool::handle<html::element> hold(self);
  if (deliver_gesture(v, self, evt)) return true;
  if (evt.is_sinking() || !scrolls(self, v)) return false;
  switch (evt.type()) {
    case GESTURE_REQUEST: {
      uint32_t flags = 0;
      if (element_scrolling::can_scroll_y(self, v)) flags |= pan_vertical;
      if (element_scrolling::can_scroll_x(self, v)) flags |= pan_horizontal;
      if (!flags) {
        evt.flags = 0;
        return false;
      }
      evt.flags = flags | pan_with_gutter_and_inertia;
      return true;
    }
    case gesture_start:
      v->set_focus_element(self, 1);
      v->set_capture(self);
      return true;
    case GESTURE_PAN:
      if (evt.flags & gesture_state_begin) return true;
      if (evt.flags & gesture_state_end) {
        v->set_capture(nullptr);
        return true;
      }
      {
        point at = self->scroll_position();
        v->scroll_to({clamp_i32(int64_t(at.x) + evt.delta_x), clamp_i32(int64_t(at.y) + evt.delta_y)}, self, 2);
      }
      return true;
    default: return false;
  }
}

}  // namespace html
