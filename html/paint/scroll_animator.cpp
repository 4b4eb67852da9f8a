// The scroll animator's glide and fling steps, the glide's settle check and the events it sends.
#include "html/paint/scroll_animator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/layout_factory.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/function_value.h"
#include "tool/mul_div.h"

namespace html {

namespace {

constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};

void send_scroll(html::view* v, html::element* e, uint32_t command, int32_t position, bool vertical) {
  html::event_scroll evt(e, command, position, vertical, scroll_animator::source_animator, 0);
  e->on_scroll(v, evt);
}

int32_t known(int32_t v) { return v == layout_data::not_set ? 0 : v; }

// The measured layout the steps read: styled, laid out by the view's pending updates.
void measure(html::view* v, html::element* e) {
  ensure_styled(e, v);
  v->process_updates();
}

bool can_scroll_vertically(html::view* v, html::element* e) {
  int32_t o = enum_value(e->used_style(v, nullptr, 1)->overflow_y);
  return o >= overflow_scroll || e->ldata->vbar;
}

// One display pixel of one dip, vertically: the view's resolution over 96.
double dip_scale(html::view* v) {
  int32_t ppi = v->pixels_per_inch().y;
  return ppi > 0 ? ppi / 96.0 : 1.0;
}

}  // namespace

bool scroll_animation_enabled(html::view* v, html::element* e) {
  const tool::value& manner = e->used_style(v, nullptr, 1)->scroll_manner_y;
  if (manner.is_function())
    if (const tool::value* on = manner.get_map()->params.find(tool::value(u"animation", tool::value::string_symbol)))
      return on->get_int(1) != 0 && !on->is_null();
  return true;
}

scroll_animator::scroll_animator(int32_t k, gool::geom::point_t<int> to, bool show_indicator)
    : target(to), indicator(show_indicator), kind(k) {}

int32_t scroll_animator::start(html::view* v, html::element* e, const html::style*, const html::style*) {
  element = e;
  start_position = e->scroll_position();
  measure(v, e);
  e->extra_flags |= extra_flag_animated_scroll;
  send_scroll(v, e, command_start, start_position.y, true);
  return 16;
}

int32_t scroll_animator::step(html::view* v, html::element* e, int32_t now) {
  if (!v->shows(e) || !e->is_visible(v)) return 0;
  measure(v, e);
  if (kind == glide) return glide_step(v, e, now);
  if (kind == fling) return fling_step(v, e, now);
  return 0;
}

void scroll_animator::stop(html::view* v, html::element* e) {
  send_scroll(v, e, command_stop, e->scroll_position().y, true);
  e->extra_flags &= ~extra_flag_animated_scroll;
  v->recheck_mouse(false);
}

int32_t scroll_animator::glide_step(html::view* v, html::element* e, int32_t now) {
  gool::geom::point_t<int> p = e->scroll_position();
  if (p == target) return settle(v, e, now);
  int64_t dx = int64_t(target.x) - p.x, dy = int64_t(target.y) - p.y;
  bool show = false;
  if (indicator) {
    const html::style* s = e->used_style(v, nullptr, 1);
    show = std::max(enum_value(s->overflow_x), enum_value(s->overflow_y)) == overflow_scroll_indicator;
  }
  int64_t g = last_step_time ? std::max<int64_t>(int64_t(due_time) - last_step_time, 1) : 16;
  int64_t hx = g * dx / 16, hy = g * dy / 16;
  direction = {int(std::clamp<int64_t>(hx, -1, 1)), int(std::clamp<int64_t>(hy, -1, 1))};
  double u = 3 * dip_scale(v);
  auto size = [u](int64_t h, int32_t min_content) -> int64_t {
    int64_t limit = 2 * int64_t(known(min_content));
    if (limit <= 1) return 1;
    int64_t steps = int64_t(std::fabs(double(h)) / u);
    return steps <= limit ? std::max<int64_t>(steps, 1) : limit;
  };
  int64_t sx = size(hx, e->ldata->min_content_width), sy = size(hy, e->ldata->min_content_height);
  gool::geom::point_t<int> next{tool::saturate_i32(p.x + sx * direction.x), tool::saturate_i32(p.y + sy * direction.y)};
  e->set_scroll_position(v, next, show);
  gool::geom::point_t<int> q = e->scroll_position();
  if (q == p) return settle(v, e, now);
  if (q.x != p.x) send_scroll(v, e, command_position, next.x, false);
  if (q.y != p.y) send_scroll(v, e, command_position, next.y, true);
  v->refresh_area(e, whole_element);
  last_step_time = now;
  return 16;
}

int32_t scroll_animator::settle(html::view* v, html::element* e, int32_t now) {
  if (!scroll_animation_enabled(v, e) || !can_scroll_vertically(v, e)) return 0;
  gool::geom::point_t<int> p = e->scroll_position();
  last_step_time = now;
  // Content shorter than its viewport has no range above 0: the limit is 0, not below it (a
  // negative limit would glide to a position the element cannot take, for ever).
  int64_t highest = std::max<int64_t>(0, int64_t(known(e->ldata->extent_height)) - e->ldata->client_height);
  int64_t y = std::clamp<int64_t>(p.y, 0, highest);
  if (y == p.y) return 0;
  retarget({p.x, int32_t(y)});
  return 16;
}

int32_t scroll_animator::fling_step(html::view* v, html::element* e, int32_t now) {
  gool::geom::point_t<int> p = e->scroll_position();
  if (p == target) return 0;
  double g = last_step_time ? double(int64_t(now) - last_step_time) : 16.0;
  last_step_time = now;
  double decay = double(int64_t(now) - start_time) * 0.95256 / 1000.0;
  auto slowed = [decay](double vel) { return vel < 0 ? std::min(vel + decay, 0.0) : std::max(vel - decay, 0.0); };
  double dx = slowed(velocity.x) * g, dy = slowed(velocity.y) * g;
  int32_t delay = 16;
  if (std::fabs(dx) < 1 && std::fabs(dy) < 1) {
    if (std::fabs(dx) < 0.3 && std::fabs(dy) < 0.3) return 0;
    // Slow motion: one pixel at a time, as often as the mean speed asks.
    double tx = dx == 0 ? 10000 : 16 / std::fabs(dx), ty = dy == 0 ? 10000 : 16 / std::fabs(dy);
    delay = tool::trunc_i32(std::min(tx, ty));
    auto sign = [](double d) { return std::fabs(d) <= 0.0001 ? 0.0 : d < 0 ? -1.0 : 1.0; };
    dx = sign(dx);
    dy = sign(dy);
  }
  gool::geom::point_t<int> next{tool::saturate_i32(int64_t(p.x) + tool::trunc_i32(dx)),
                                tool::saturate_i32(int64_t(p.y) + tool::trunc_i32(dy))};
  e->set_scroll_position(v, next, false);
  gool::geom::point_t<int> q = e->scroll_position();
  if (q.x != p.x) send_scroll(v, e, command_position, next.x, false);
  if (q.y != p.y) send_scroll(v, e, command_position, next.y, true);
  v->refresh_area(e, whole_element);
  // The target clamped into the scrollable range (its lower end when the range is empty).
  const layout_data* d = e->ldata.ptr();
  auto clamp_axis = [](int32_t at, int32_t extent, int32_t viewport) {
    int64_t hi = int64_t(extent) - viewport;
    return hi < 0 ? 0 : int32_t(std::clamp<int64_t>(at, 0, hi));
  };
  target = {clamp_axis(target.x, known(d->extent_width), d->client_width),
            clamp_axis(target.y, known(d->extent_height), d->client_height)};
  return delay;
}

}  // namespace html
