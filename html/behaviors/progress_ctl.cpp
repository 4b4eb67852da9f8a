// The progress bar: its value kept within [0, max] (with :busy while strictly between), the filled
// share of the foreground area, and the sweep of the list-style image while busy: it starts just
// left of the bar, moves 4 dip every 32 ms, and after leaving the bar waits a second before the next
// paint starts it again.
#include "html/behaviors/progress_ctl.h"

#include <algorithm>
#include <cmath>

#include "gool/graphics.h"
#include "gool/image.h"
#include "gool/scale_size.h"
#include "html/behaviors/element_param.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/element_extents.h"
#include "html/paint/background_layers.h"
#include "html/view/behavior_makers.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

const rect whole_element{0, 0, -1, -1};
constexpr int32_t direction_rtl = 1;
constexpr uint8_t opaque = 255;

// A text as a number: an int or a float, else `other`.
double number_of(tool::wchars text, double other) {
  tool::value v = tool::value::parse_auto(text);
  if (!v.is_int() && !v.is_float()) return other;
  double d = v.get_double(other);
  return std::isfinite(d) ? d : other;
}

double attribute_number(html::element* e, int id, double other) {
  tool::wstring text;
  return e && e->attributes.get_to(id, text) ? number_of(text.view(), other) : other;
}

bool has_foreground_paint(const html::style& s) {
  if (s.foreground_color.is_set()) return true;
  if (s.foreground.image.image() || (s.foreground.image.rec && s.foreground.image.rec != image_rec::empty())) return true;
  return s.foreground_gradient && s.foreground_gradient->stops.size() > 0;
}

bool has_sweep_image(const html::style& s) {
  return s.list_style_image.base || (s.list_style_image.rec && s.list_style_image.rec != image_rec::empty());
}

html::style* style_of(html::view* v, html::element* e) {
  html::style* s = e->current_style();
  return s ? s : e->used_style(v, nullptr, 0);
}

int32_t width_of(const rect& r) { return r.right - r.left + 1; }
int32_t height_of(const rect& r) { return r.bottom - r.top + 1; }

// The share of an extent that value / max fills, within [0, extent].
int32_t share(int32_t extent, double value, double max) {
  double t = std::trunc(double(extent) * value / max);
  return int32_t(std::clamp(t, 0.0, double(std::max(extent, 0))));
}

}  // namespace

// ---- The value

double progress_ctl::max_of(html::element* e) {
  double m = attribute_number(e, attribute_names::a_max, 1);
  return attribute_number(e, attribute_names::a_maxvalue, m);
}

progress_ctl::~progress_ctl() {
  if (animator) animator->control = nullptr;
  animator = nullptr;
}

bool progress_ctl::attached(html::view*, html::element* e) {
  if (!e) return false;
  double m = max_of(e);
  double a = attribute_number(e, attribute_names::a_value, 0);
  // Kept within [0, max]: a value beyond the bar must not fill past it.
  value = m > 0 ? std::clamp(a, 0.0, m) : 0;
  return true;
}

void progress_ctl::detached(html::view* v, html::element* e) { stop_sweep(v, e); }

void progress_ctl::on_attribute_change(html::view* v, html::element* e, int attribute_id) {
  if (attribute_id != attribute_names::a_value || !e) return;
  set_value(v, e, tool::value(e->attributes.get(attribute_names::a_value)));
}

bool progress_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (!e) return false;
  double a = val.is_string() ? number_of(val.get_chars(), 0) : val.get_double(0);
  if (!std::isfinite(a)) a = 0;
  double m = max_of(e);
  e->state |= state_busy;
  if (a <= 0) {
    e->state &= ~state_busy;
    phase = no_sweep;
    a = 0;
  }
  if (m <= a) {
    e->state &= ~state_busy;
    a = m;
  }
  // A max of 0 or below holds nothing: the value is never negative.
  value = std::max(a, 0.0);
  if (v) v->refresh_area(e, whole_element);
  return true;
}

bool progress_ctl::get_value(html::view*, html::element*, tool::value& out) {
  out = tool::value(value);
  return true;
}

// ---- Drawing

rect progress_ctl::filled_part(rect area, double value, double max, bool rtl) {
  double m = max > 0 ? max : 1;
  rect filled = area;
  int32_t w = width_of(area), h = height_of(area);
  if (w > h) {
    int32_t t = share(w, value, m);
    if (rtl)
      filled.left = area.right - t + 1;
    else
      filled.right = area.left + t - 1;
  } else {
    filled.top = area.bottom - share(h, value, m) + 1;
  }
  return filled;
}

bool progress_ctl::draw_foreground(html::view* v, html::element* e, gool::graphics* g, point at) {
  if (!v || !e || !g) return false;
  html::style* s = style_of(v, e);
  if (!s || !has_foreground_paint(*s)) return false;
  rect area = image_area_box(v, e, true);
  area.left += at.x, area.right += at.x, area.top += at.y, area.bottom += at.y;

  if (e->attributes.has(attribute_names::a_max) || e->attributes.has(attribute_names::a_value)) {
    rect filled = filled_part(area, value, max_of(e), s->direction == direction_rtl);
    if (filled.right >= filled.left && filled.bottom >= filled.top) {
      if (get_element_param(e, tool::chars("-bar")) == tool::wstring(u"clip")) {
        gool::graphics::clip_record clip;
        g->push_clip_rect(filled, clip);
        draw_fore_image(*s, v, g, area, e);
        g->pop_clip();
      } else {
        draw_fore_image(*s, v, g, filled, e);
      }
    }
  }

  bool sweeping = ((e->state & state_busy) || phase != no_sweep) && has_sweep_image(*s);
  if (!sweeping) {
    stop_sweep(v, e);
    return true;
  }
  gool::image* img = s->list_style_image.image();
  if (!img) return true;  // not arrived yet: no sweep this time
  int32_t w = std::max(img->size().x, 1);
  if (phase == no_sweep) phase = -w;
  if (!animator) {
    tool::handle<phase_animator> made(new phase_animator(this));
    animator = made;
    v->start_animation(e, made, nullptr, nullptr);
    phase = -w;
  } else if (phase > width_of(area)) {
    // The sweep has left the bar: the animator pauses, the next paint starts it again.
    phase = no_sweep;
    return true;
  }
  gool::graphics::clip_record clip;
  g->push_clip_rect(area, clip);
  g->draw_image_in_int(img, rect{area.left + phase, area.top, area.left + phase + w - 1, area.bottom}, opaque);
  g->pop_clip();
  return true;
}

// ---- The sweep

int32_t progress_ctl::step_sweep(html::view* v, html::element* e) {
  html::style* s = style_of(v, e);
  if ((!(e->state & state_busy) && phase == no_sweep) || !s || !has_sweep_image(*s) || !e->is_displayed(v)) return 0;
  v->refresh_area(e, whole_element);
  if (phase == no_sweep) return sweep_pause_ms;
  phase += gool::scale_size_by_resolution(*v, {sweep_step_dip, sweep_step_dip}).x;
  return sweep_period_ms;
}

void progress_ctl::stop_sweep(html::view* v, html::element* e) {
  if (!animator) return;
  tool::handle<phase_animator> running = animator;
  if (v && e) v->stop_animation(e, running);
  running->control = nullptr;
  if (animator == running) animator = nullptr;
}

int32_t progress_ctl::phase_animator::start(html::view* v, html::element* e, const html::style*, const html::style*) {
  return control && v && e ? control->step_sweep(v, e) : 0;
}

int32_t progress_ctl::phase_animator::step(html::view* v, html::element* e, int32_t) {
  return control && v && e ? control->step_sweep(v, e) : 0;
}

void progress_ctl::phase_animator::stop(html::view*, html::element*) {
  progress_ctl* owner = control;
  control = nullptr;
  if (owner && owner->animator.ptr() == this) owner->animator = nullptr;
}

// ---- Makers

tool::handle<html::ctl> make_progress(html::element*) { return tool::handle<html::ctl>(new progress_ctl()); }

void register_progress_maker() {
  html::set_behavior_maker(tool::chars("progress"), make_progress);
  html::ensure_maker_factory(tool::chars("progress"));
}

}  // namespace html::behavior
