// The member definitions of html::offscreen_view_t, included where the template is instantiated:
// painting into a bitmap without a window, a settable clock and a single pending
// animation-timer request.
#pragma once

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/image_limits.h"
#include "gool/resolution.h"
#include "html/dom/element.h"
#include "html/paint/animation.h"
#include "html/view/offscreen_view.h"

namespace html {

// The timers are stopped here, while this class's arm_platform_timer still records it.
template <class Base>
offscreen_view_t<Base>::~offscreen_view_t() {
  this->kill_all_timers();
}

template <class Base>
void offscreen_view_t<Base>::set_client_size(gool::geom::point_t<int> size) { this->client_size = size; }

template <class Base>
tool::handle<gool::graphics> offscreen_view_t<Base>::make_surface() {
  const gool::geom::point_t<int> size = this->client_size;
  if (!this->graphics_app || size.x < 1 || size.y < 1 || uint64_t(size.x) * uint64_t(size.y) > gool::image_pixel_limit())
    return nullptr;
  if (!target || target->size() != size) target = new gool::bitmap(size, true);
  if (!target->is_valid()) {
    target = nullptr;
    return nullptr;
  }
  return this->graphics_app->create_bitmap_bits_graphics(target, clear_color, true);
}

template <class Base>
bool offscreen_view_t<Base>::start_animation(html::element* e, html::animation* a, const html::style* new_style,
                                     const html::style* old_style) {
  if (this->is_window_minimized()) return false;
  return Base::start_animation(e, a, new_style, old_style);
}

template <class Base>
void offscreen_view_t<Base>::animation_stepped(uint32_t now, html::element* e, html::animation* a, int32_t answer) {
  tick_log.push(tick_entry{now, e->debug_name(), tool::string(tool::chars(a->name())), answer});
}

template <class Base>
bool offscreen_view_t<Base>::paint(html::element* what) {
  // The window's paint: running animations are stepped, then timers overdue while paints keep
  // coming are fired (every 16th paint of the thread), then the view paints.
  auto before_paint = [this]() {
    if (this->has_animations()) this->on_animation_timer();
    view::service_overdue_timers();
  };
  tool::handle<html::element> root = this->root_element;
  tool::handle<gool::graphics> g;
  if (root && (!what || this->shows(what))) g = make_surface();
  if (!g) {
    before_paint();
    return false;
  }

  // For the paint this view is the thread's view and the bitmap's surface its drawing surface;
  // both are put back on the way out.
  struct paint_scope {
    offscreen_view_t& v;
    current_view_scope current;
    paint_scope(offscreen_view_t& view, gool::graphics* g) : v(view), current(&view) { view.surface = g; }
    ~paint_scope() {
      v.surface = nullptr;
      v.release_paint_graphics();
    }
  } scope(*this, g.ptr());
  g->begin_paint();

  // What the animations change is laid out and painted now.
  before_paint();
  Base::paint(what, true);
  return true;
}

template <class Base>
uint32_t offscreen_view_t<Base>::ms_clock() { return manual_clock ? clock_ms : Base::ms_clock(); }

template <class Base>
void offscreen_view_t<Base>::set_clock(uint32_t ms) {
  manual_clock = true;
  clock_ms = ms;
}

template <class Base>
void offscreen_view_t<Base>::advance(uint32_t ms) {
  if (!manual_clock) set_clock(Base::ms_clock());
  tool::handle<html::view> hold(this);
  uint32_t end = clock_ms + ms;
  // Fires the earliest timer due by the end, at its due time, until none is; a timer re-armed
  // with period 0 is due again only at the next advance.
  for (;;) {
    const platform_timer* next = nullptr;
    for (const platform_timer& t : platform_timers)
      if (t.period > 0 && int32_t(end - t.due) >= 0 && (!next || int32_t(t.due - next->due) < 0)) next = &t;
    if (!next) break;
    uint64_t id = next->system_id;
    if (int32_t(next->due - clock_ms) > 0) clock_ms = next->due;
    for (platform_timer& t : platform_timers)
      if (t.system_id == id) t.due = clock_ms + t.period;
    this->on_timer(id);
  }
  clock_ms = end;
}

template <class Base>
void offscreen_view_t<Base>::arm_platform_timer(uint64_t system_id, uint32_t period_ms, uint64_t) {
  for (size_t i = 0; i < platform_timers.size(); ++i)
    if (platform_timers[i].system_id == system_id) {
      platform_timers.erase(platform_timers.begin() + ptrdiff_t(i));
      break;
    }
  if (period_ms == 0) {
    timer_log.push_back("stop " + std::to_string(system_id));
    return;
  }
  timer_log.push_back("arm " + std::to_string(system_id) + " " + std::to_string(period_ms));
  platform_timers.push_back({system_id, period_ms, this->ms_clock() + period_ms});
}

template <class Base>
bool offscreen_view_t<Base>::timer_armed(uint64_t system_id) const {
  for (const platform_timer& t : platform_timers)
    if (t.system_id == system_id) return true;
  return false;
}

template <class Base>
int offscreen_view_t<Base>::run_idle(int limit) {
  tool::handle<html::view> hold(this);
  int ran = 0;
  while (ran < limit && this->idle_requested()) {
    this->do_idle_now();
    ++ran;
  }
  return ran;
}

template <class Base>
void offscreen_view_t<Base>::request_animation_timer(uint32_t) {
  if (timer_pending) return;
  timer_pending = true;
  ++timer_requests;
}

template <class Base>
bool offscreen_view_t<Base>::fire_timer() {
  if (!timer_pending) return false;
  timer_pending = false;
  this->on_animation_timer();
  return true;
}

}  // namespace html
