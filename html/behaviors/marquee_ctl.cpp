// The marquee: its parameters, the lazy start posted from painting, the step along the axis, and
// the pointer's steering.
#include "html/behaviors/marquee_ctl.h"

#include "html/behaviors/element_param.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/layout/element_scrollbars.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

constexpr rect whole_element{0, 0, -1, -1};
constexpr int32_t flow_horizontal = 2, flow_horizontal_wrap = 3;
constexpr uint32_t speed_slow = 1, speed_normal = 2, speed_fast = 3;
constexpr uint32_t hold = 0;
constexpr int32_t zones = 8;

bool is(const tool::wstring& text, const char16_t* word) { return text.view() == tool::wchars(word); }

}  // namespace

// ---- The animation

bool marquee_ctl::animator::stop_when_hidden(html::view*, html::element*) {
  return marquee && marquee->play_count == count_not_given;
}

int32_t marquee_ctl::animator::start(html::view* v, html::element* e, const html::style*, const html::style*) {
  if (!marquee || !e) return 0;
  e->ensure_measured(v);
  return 16;
}

int32_t marquee_ctl::animator::step(html::view* v, html::element*, int32_t) { return marquee ? marquee->step(v) : 0; }

// ---- Life

marquee_ctl::marquee_ctl() : motion(new animator(this)) {}

marquee_ctl::~marquee_ctl() {
  if (motion) motion->marquee = nullptr;
}

bool marquee_ctl::attached(html::view* v, html::element* e) {
  element = e;
  read_parameters(v, e);
  return true;
}

void marquee_ctl::detached(html::view* v, html::element* e) {
  if (e) {
    html::element_scroll::set_scroll_pos(v, e, {0, 0}, false);
    if (v) {
      v->stop_animation(e, motion);
      v->refresh_area(e, whole_element);
    }
  }
  element = nullptr;
}

void marquee_ctl::read_parameters(html::view* v, html::element* e) {
  if (!e) return;
  tool::wstring axis = get_element_param(e, tool::chars("-marquee"));
  if (is(axis, u"horizontal")) {
    horizontal = true;
  } else if (is(axis, u"vertical")) {
    horizontal = false;
  } else {
    html::style* s = e->current_style() ? e->current_style() : e->used_style(v, nullptr, 0);
    int32_t flow = s ? s->flow : html::int_unset;
    int32_t overflow_y = s ? s->overflow_y : html::int_unset;
    if (flow == flow_horizontal || flow == flow_horizontal_wrap) horizontal = true;
    else horizontal = !(html::is_set(overflow_y) && overflow_y > 0);
  }
  forward = !is(get_element_param(e, tool::chars("-marquee-direction")), u"reverse");
  tool::wstring sp = get_element_param(e, tool::chars("-marquee-speed"));
  speed = is(sp, u"slow") ? speed_slow : is(sp, u"fast") ? speed_fast : speed_normal;
  tool::wstring count = get_element_param(e, tool::chars("-marquee-play-count"));
  if (count.is_empty() || is(count, u"infinite"))
    play_count = count_not_given;
  else
    play_count = get_element_param_int(e, tool::chars("-marquee-play-count"), 0);
  tool::wstring st = get_element_param(e, tool::chars("-marquee-style"));
  if (is(st, u"scroll")) style = style_scroll;
  else if (is(st, u"slide")) style = style_slide;
  else if (is(st, u"alternate")) style = style_alternate;
  // The content scrolls along the axis without bars.
  e->set_runtime_style_property(v, tool::chars(horizontal ? "overflow-x" : "overflow-y"),
                                tool::value::symbol("hidden-scroll"));
}

// ---- Painting starts it, later

bool marquee_ctl::draw_content(html::view* v, html::element* e, gool::graphics*, point) {
  if (!v || !e || e != element || motion->linked || play_count == 0 || start_posted) return false;
  start_posted = true;
  tool::handle<marquee_ctl> self(this);
  tool::handle<html::view> hold_view(v);
  v->post_closure(new html::view_closure([self, hold_view] {
                    self->start_posted = false;
                    if (self->element && !self->motion->linked)
                      hold_view->start_animation(self->element, self->motion, nullptr, nullptr);
                  }),
                  false);
  return false;
}

// ---- The step

int32_t marquee_ctl::delay_of(uint32_t s) {
  switch (s) {
    case speed_slow: return 48;
    case speed_normal: return 32;
    case speed_fast: return 16;
    default: return 0;
  }
}

int32_t marquee_ctl::step(html::view* v) {
  html::element* e = element;
  if (!v || !e) return 0;
  if (dynamic_speed != not_given && dynamic_speed == hold) return delay_of(speed_slow);
  tool::handle<html::element> keep(e);
  point at = e->scroll_position();
  int32_t p = horizontal ? at.x : at.y;
  bool d = direction_override != no_override ? direction_override != 0 : forward;
  rect box = e->border_box(v, 0);
  int32_t w = horizontal ? box.right - box.left + 1 : box.bottom - box.top + 1;
  int32_t extent = horizontal ? e->max_content_width(v) : e->max_content_height(v);
  uint32_t s = style == not_given ? style_scroll : style;
  if (!d) {
    --p;
    if (s == style_scroll && p < -w) ++loops, p = extent;
    else if (s == style_slide && p < 0) ++loops, p = extent;
    else if (s == style_alternate && p < 0) ++loops, forward = !forward;
  } else {
    ++p;
    if (s == style_scroll && p > extent) ++loops, p = -w;
    else if (s == style_slide && p > extent - w) ++loops, p = -w;
    else if (s == style_alternate && p > extent - w) ++loops, forward = !forward;
  }
  if (direction_override == no_override) {
    int32_t limit = play_count == count_not_given ? default_loops : play_count;
    if (loops >= limit) {
      v->stop_animation(e, nullptr);
      return 0;
    }
  }
  html::element_scroll::set_scroll_pos(v, e, horizontal ? point{p, at.y} : point{at.x, p}, true);
  v->refresh_area(e, whole_element);
  return delay_of(dynamic_speed != not_given ? dynamic_speed : speed);
}

// ---- Steering

void marquee_ctl::steer(int32_t coordinate, int32_t size) {
  dynamic_speed = hold;
  // An element of no size along the axis has no zones: it holds.
  int32_t zone = size > 0 ? int32_t((int64_t(coordinate) * zones) / size) : -1;
  static constexpr struct {
    uint32_t direction, speed;
  } table[zones] = {{0, 3}, {0, 2}, {0, 1}, {0, hold}, {0, hold}, {1, 1}, {1, 2}, {1, 3}};
  if (zone < 0 || zone >= zones) {
    direction_override = 1;
    dynamic_speed = hold;
    return;
  }
  direction_override = table[zone].direction;
  dynamic_speed = table[zone].speed;
}

bool marquee_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (e != element) return false;
  uint32_t word = evt.code_word & ~html::EVENT_REFUSED;
  if (word == html::MOUSE_MOVE) {
    rect box = e->border_box(v, 0);
    point at = evt.position();
    steer(horizontal ? at.x : at.y, horizontal ? box.right - box.left + 1 : box.bottom - box.top + 1);
  } else if (word == html::MOUSE_LEAVE || word == (html::MOUSE_LEAVE | html::HANDLED)) {
    direction_override = no_override;
    dynamic_speed = not_given;
  }
  return false;
}

namespace {
tool::handle<html::ctl> make_marquee(html::element*) { return new marquee_ctl(); }
}  // namespace

void register_marquee_maker() {
  html::set_behavior_maker(tool::chars("marquee"), make_marquee);
  html::ensure_maker_factory(tool::chars("marquee"));
}

}  // namespace html::behavior
