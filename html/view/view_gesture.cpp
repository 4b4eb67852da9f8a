// Touch gestures of the view: a request fixes the target (weakly) and asks what it wants, each
// step then carries the deltas since the previous one: the movement as previous minus current,
// the zoom as the ratio of the arguments (1 when the previous one was 0), any other argument as
// the difference.
#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

namespace {
constexpr uint32_t gesture_state_begin = 1;
}

bool view::on_gesture_request(gool::geom::point_t<int> pt, uint32_t& flags) {
  tool::handle<html::view> hold(this);
  tool::handle<html::element> target(mouse_target(element_at(pt)));
  if (!target) return false;
  gesture_target = target;
  html::event_gesture evt(target, GESTURE_REQUEST, pt);
  if (!dispatch_gesture(target, evt)) return false;
  flags = evt.flags;
  return true;
}

bool view::on_gesture(uint32_t code, uint32_t state, gool::geom::point_t<int> pt, double argument) {
  tool::handle<html::view> hold(this);
  tool::handle<html::element> target(gesture_target.ptr());
  if (!target) return false;
  html::event_gesture evt(target, code, pt);
  evt.flags = state;
  uint32_t now = ms_clock();
  if (!(state & gesture_state_begin)) {
    evt.elapsed_ms = int32_t(now - gesture_time);
    evt.delta_x = gesture_point.x - pt.x;
    evt.delta_y = gesture_point.y - pt.y;
    if (code == GESTURE_ZOOM)
      // A zoom that began at 0 has no ratio to give: it reads as no change.
      evt.delta_value = gesture_argument == 0 ? 1.0 : argument / gesture_argument;
    else
      evt.delta_value = argument - gesture_argument;
  }
  gesture_point = pt;
  gesture_argument = argument;
  gesture_time = now;
  int32_t dx = evt.delta_x, dy = evt.delta_y;
  bool handled = dispatch_gesture(target, evt);
  return handled || evt.delta_x != dx || evt.delta_y != dy;
}

}  // namespace html
