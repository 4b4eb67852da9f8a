// The swipe behaviours: starting a drag, the sample ring, the swipe test per axis, the drag-scroll
// that lets the content follow the pointer, and the fling after the release.
#include "html/behaviors/swipe_ctl.h"

#include <algorithm>
#include <cstdlib>

#include "html/dom/element.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using point = gool::geom::point_t<int>;

constexpr uint32_t main_button = 1;
constexpr uint32_t gesture_start = 1;
constexpr uint32_t state_begin = 1, state_end = 4;
constexpr int scroll_mode_direct = 2;

}  // namespace

void swipe_touch_ctl::begin_drag(html::view* v, html::element* e, html::element* drag_target, point at) {
  last_point = at;
  last_time = int32_t(v->ms_clock());
  v->set_focus_element(e, 0);
  v->set_capture(e);
  target = drag_target;
  for (sample& s : samples) s = sample{};
  sample_count = 0;
  ring_full = false;
  newest = oldest = 0;
}

void swipe_touch_ctl::record(html::view* v, point at) {
  int32_t now = int32_t(v->ms_clock());
  newest = (newest + ring_size - 1) % ring_size;
  samples[newest] = sample{last_point.x - at.x, last_point.y - at.y, now - last_time};
  last_point = at;
  last_time = now;
  if (ring_full) {
    oldest = (oldest + ring_size - 1) % ring_size;
  } else if (++sample_count >= ring_size) {
    ring_full = true;
  }
}

void swipe_touch_ctl::move_to(html::view* v, html::element* e, point at) {
  tool::handle<html::element> hold(e);
  record(v, at);
  bool h = e->has_hscrollbar(), vbar = e->has_vscrollbar();
  if (armed && detect_swipe(v, e, h, vbar)) {
    armed = false;
    target = nullptr;
  }
  drag_scroll(v, e, h, vbar);
}

bool swipe_touch_ctl::detect_swipe(html::view* v, html::element* e, bool h, bool vbar) {
  auto post = [&](uint32_t reason) {
    html::event_behavior evt(e, target ? target.ptr() : e, html::SWIPE, reason);
    v->queue_event(evt, true);
    swiped = true;
    return true;
  };
  if (!h && sample_count > 3) {
    int32_t sum = 0;
    bool all = true;
    for (int32_t i = 0; i < sample_count && all; ++i) {
      const sample& s = sample_at(i);
      if (uint32_t(s.dt) > horizontal_gap_ms || std::abs(s.dx) <= 3 * std::abs(s.dy)) all = false;
      else sum += -s.dx;
    }
    if (all) return post(sum > 0 ? swipe_right : swipe_left);
  }
  if (!vbar && sample_count >= 4) {
    int32_t sum = 0;
    for (int32_t i = 0; i < sample_count; ++i) {
      const sample& s = sample_at(i);
      if (uint32_t(s.dt) > vertical_gap_ms || std::abs(s.dy) <= 3 * std::abs(s.dx)) return false;
      sum += -s.dy;
    }
    return post(sum > 0 ? swipe_down : swipe_up);
  }
  return false;
}

void swipe_touch_ctl::drag_scroll(html::view* v, html::element* e, bool h, bool vbar) {
  if (sample_count == 0) return;
  point at = e->scroll_position();
  scrolled = false;
  const sample& s = sample_at(0);
  point to = at;
  if (h && std::abs(s.dx) >= 1 && 3 * std::abs(s.dy) < std::abs(s.dx)) to.x = at.x + s.dx;
  if (vbar && std::abs(s.dy) >= 1 && 3 * std::abs(s.dx) < std::abs(s.dy)) to.y = at.y + s.dy;
  if (to == at) return;
  v->scroll_to(to, e, scroll_mode_direct, false, 0);
  v->update_now();
  scrolled = true;
}

void swipe_touch_ctl::run_inertia(html::view* v, html::element* e) {
  if (scrolled && !swiped && sample_count > 0) {
    int32_t n = std::min(sample_count, 3);
    float sx = 0, sy = 0;
    for (int32_t i = 0; i < n; ++i) {
      const sample& s = sample_at(i);
      float dt = s.dt <= 0 ? 1.0f : float(s.dt);
      sx += float(s.dx) / dt, sy += float(s.dy) / dt;
    }
    sx = std::clamp(sx / float(n), -max_speed, max_speed);
    sy = std::clamp(sy / float(n), -max_speed, max_speed);
    if (!e->has_hscrollbar()) sx = 0;
    if (!e->has_vscrollbar()) sy = 0;
    if (sx != 0 || sy != 0) {
      if (inertia && inertia->linked) v->stop_animation(e, inertia);
      inertia = new html::scroll_animator(html::scroll_animator::fling, {0, 0});
      inertia->velocity = {sx, sy};
      if (!v->start_animation(e, inertia, nullptr, nullptr)) inertia = nullptr;
    }
  }
  scrolled = false;
  target = nullptr;
}

bool swipe_touch_ctl::on_gesture(html::view* v, html::element* e, html::event_gesture& evt) {
  if (!v || !e) return false;
  uint32_t code = evt.code();
  if (code == html::GESTURE_REQUEST) {
    evt.flags = gesture_flags;
    gesture_mode = true;
    return true;
  }
  if (code == gesture_start) {
    begin_drag(v, e, evt.target.ptr(), evt.position());
    return false;
  }
  if (code != html::GESTURE_PAN) return false;
  if (evt.flags & state_begin) {
    armed = true;
    swiped = false;
  } else if (evt.flags & state_end) {
    armed = false;
    target = nullptr;
    run_inertia(v, e);
  } else {
    move_to(v, e, evt.position());
  }
  return true;
}

bool swipe_touch_ctl::on_behavior_event(html::view*, html::element* e, html::event_behavior& evt) {
  if (evt.code() == html::ANIMATION && evt.reason() == 0 && evt.target.ptr() == e) inertia = nullptr;
  return false;
}

bool swipe_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (gesture_mode || !v || !e || evt.is_sinking()) return false;
  uint32_t code = evt.code();
  bool main = (evt.buttons() & main_button) != 0;
  if ((code == html::MOUSE_DOWN || code == html::MOUSE_DCLICK) && main) {
    armed = true;
    swiped = false;
    begin_drag(v, e, evt.target.ptr(), evt.position());
    if (inertia) {
      v->stop_animation(e, inertia);
      inertia = nullptr;
    }
  } else if (code == html::MOUSE_MOVE && main) {
    move_to(v, e, evt.position());
  } else if (code == html::MOUSE_UP) {
    v->release_capture_of(e);
    if (main) {
      tool::handle<html::element> hold(e);
      record(v, evt.position());
      armed = false;
      run_inertia(v, e);
    }
  }
  return false;
}

namespace {
tool::handle<html::ctl> make_swipe(html::element*) { return new swipe_ctl(); }
tool::handle<html::ctl> make_swipe_touch(html::element*) { return new swipe_touch_ctl(); }
}  // namespace

void register_swipe_makers() {
  html::set_behavior_maker(tool::chars("swipe"), make_swipe);
  html::ensure_maker_factory(tool::chars("swipe"));
  html::set_behavior_maker(tool::chars("swipe-touch"), make_swipe_touch);
  html::ensure_maker_factory(tool::chars("swipe-touch"));
}

}  // namespace html::behavior
