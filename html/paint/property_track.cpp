// Stepping a style animator's track: the progress through delay, duration and easing, then the
// current value by the first rule that matches the property or the kind of its values. Numbers
// are computed in double and brought back with saturating conversions, so no length, frame or
// progress can overflow an integer.
#include "html/paint/property_track.h"

#include <algorithm>
#include <cmath>

#include "gool/morphing_image.h"
#include "html/css/color_interpolation.h"
#include "html/css/color_value.h"
#include "html/css/gradient.h"
#include "html/css/length_value.h"
#include "html/css/pixels.h"
#include "html/css/property_ids.h"
#include "html/css/shadow_def.h"
#include "html/css/transforms.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/element_extents.h"
#include "html/layout/layout_factory.h"
#include "html/view/view.h"
#include "tool/function_value.h"
#include "tool/mul_div.h"

namespace html {

namespace {

using L = length_value;

// Units a track interpolates: em, %, *, px to dip, vw to ppx.
constexpr uint32_t interpolable_units = 0xFC3F9A;
// Units whose stored number is the value × 1000. The engine-wide set, plus vmin, vmax and rem,
// which this length type stores × 1000 as well, so they carry their numbers through a run.
constexpr uint32_t thousandths_units = 0x8F3F9E | (1u << L::vmin) | (1u << L::vmax) | (1u << L::rem);

bool unit_in(uint32_t unit, uint32_t mask) { return unit < 24 && ((mask >> unit) & 1); }

bool is_call_named(const tool::value& v, std::initializer_list<const char16_t*> names) {
  if (!v.is_function()) return false;
  const tool::wstring& n = v.get_map()->name;
  for (const char16_t* name : names)
    if (n == name) return true;
  return false;
}

bool is_length_like(const tool::value& v) {
  return v.type() == tool::value::t_length ||
         is_call_named(v, {u"length", u"width", u"height", u"calc", u"fx", u"min", u"max", u"clamp"});
}

// The keyword code of an enumeration, else the integer.
int32_t code_of(const tool::value& v) {
  if (v.type() == tool::value::t_enum) return int32_t(v.units());
  if (v.type() == tool::value::t_float) return tool::trunc_i32(v.get_double());
  return v.get_int();
}

// The plain number of a value: a float's or duration's or angle's double, an integer, a length in
// a × 1000 unit over 1000; anything else 0.
double number_of(const tool::value& v) {
  switch (v.type()) {
    case tool::value::t_float:
    case tool::value::t_duration:
    case tool::value::t_angle:
      return v.get_double();
    case tool::value::t_int:
      return v.get_int();
    case tool::value::t_length:
      return unit_in(v.units() & 0xFF, thousandths_units) ? v.get_length_thousandths() / 1000.0 : 0;
    default:
      return 0;
  }
}

// A declaration value as a length value (kind 8): calls are evaluated; what is no length reads as
// unit 0.
tool::value as_length_value(const tool::value& v) {
  if (v.type() == tool::value::t_length) return v;
  L l;
  if (!l.evaluate(v, 1) || l.unit_code() == L::expression) return tool::value::make_length(0, 0);
  return tool::value::make_length(l.number(), l.unit_code());
}

tool::value lerp_lengths(property_ctx& t, html::view* v, html::element* e, float p) {
  tool::value s = as_length_value(t.from), f = as_length_value(t.to);
  uint32_t su = s.units() & 0xFF, fu = f.units() & 0xFF;
  if (su != fu) {
    if (su == L::flex) {
      f = tool::value::make_length(0, L::flex);
    } else if (fu == L::flex) {
      s = tool::value::make_length(0, L::flex);
    } else {
      s = property_ctx::length_to_ppx(v, s, e, t.property);
      f = property_ctx::length_to_ppx(v, f, e, t.property);
    }
    su = s.units() & 0xFF;
    fu = f.units() & 0xFF;
  }
  if (!unit_in(su, interpolable_units) || !unit_in(fu, interpolable_units)) return p >= 0.99999f ? t.to : t.from;
  double a = number_of(s), b = number_of(f);
  double x = (b - a) * double(p) + a;
  int32_t n = unit_in(su, thousandths_units) ? tool::trunc_i32(x * 1000.0) : 0;
  return tool::value::make_length(n, su);
}

tool::value lerp_resources(property_ctx& t, html::view* v, html::element* e, float p) {
  tool::resource* a = t.from.get_resource();
  tool::resource* b = t.to.get_resource();
  tool::resource* c = t.current.get_resource();
  interpolation_context ctx{v, e, e};
  if (auto* cl = dynamic_cast<linear_gradient*>(c)) {
    auto* al = dynamic_cast<linear_gradient*>(a);
    auto* bl = dynamic_cast<linear_gradient*>(b);
    if (al && bl) cl->interpolate(ctx, *al, *bl, p);
  } else if (auto* cr = dynamic_cast<radial_gradient*>(c)) {
    auto* ar = dynamic_cast<radial_gradient*>(a);
    auto* br = dynamic_cast<radial_gradient*>(b);
    if (ar && br) cr->interpolate(ctx, *ar, *br, p);
  } else if (auto* cs = dynamic_cast<shadow_def*>(c)) {
    auto* as = dynamic_cast<shadow_def*>(a);
    auto* bs = dynamic_cast<shadow_def*>(b);
    if (as && bs) shadow_def::interpolate_list(cs, ctx, as, bs, p);
  } else if (auto* cm = dynamic_cast<gool::morphing_image*>(c)) {
    auto* ai = dynamic_cast<gool::image*>(a);
    auto* bi = dynamic_cast<gool::image*>(b);
    if (ai != cm) cm->from = ai;
    if (bi != cm) cm->to = bi;
    cm->progress = p;
  }
  return t.current;
}

// The element's laid-out size, laying it out or measuring it first as the property needs.
int32_t keyword_base(html::view* v, html::element* e, bool height) {
  if (height) {
    if (e->has_width()) e->set_width(v, e->ldata->width);
    return e->ldata->height;
  }
  if (!e->has_width()) {
    ensure_styled(e, v);
    e->min_content_width(v);
    e->max_content_width(v);
  }
  return e->ldata->width;
}

}  // namespace

float property_ctx::advance(property_ctx& t, int32_t elapsed_ms) {
  auto ms = [](int32_t x) { return x < 0 || uint32_t(x) >= 0xFFFFFFFEu ? 0 : x; };  // unset, inherit
  int64_t duration = ms(t.duration), delay = ms(t.delay);
  t.elapsed = elapsed_ms;
  if (int64_t(elapsed_ms) >= duration + delay) {
    t.elapsed = tool::saturate_i32(duration + delay);
    t.done = true;
    return t.progress = 1;
  }
  if (int64_t(elapsed_ms) <= delay) return t.progress = 0;
  float x = float(double(int64_t(elapsed_ms) - delay) / double(duration));
  // No easing at all (the none marker) steps as "ease".
  ease::timing_function f = t.timing;
  if (!f.fn) f.fn = ease::curve(tool::wchars(u"ease"));
  float p = t.timing.mirrored ? 1 - f(1 - x) : f(x);
  return t.progress = p;
}

tool::value property_ctx::interpolate(property_ctx& t, html::view* v, html::element* e, float p) {
  const tool::value &s = t.from, &f = t.to;
  int32_t id = t.property;
  if (id == prop::background_image_frame || id == prop::foreground_image_frame) {
    double a = code_of(s), b = code_of(f);
    return tool::value(tool::trunc_i32(a + std::trunc((b - a) * double(p))));
  }
  if (id == prop::visibility) return code_of(s) <= code_of(f) ? s : f;
  if (id == prop::display || id == prop::position) return code_of(s) >= code_of(f) ? s : f;
  if (t.from_transforms && t.to_transforms) {
    if (!t.current_transforms) t.current_transforms = transforms::clone(*t.from_transforms);
    tool::array<tool::handle<transform_t>>& items = t.current_transforms->items;
    const auto &a = t.from_transforms->items, &b = t.to_transforms->items;
    for (size_t i = 0; i < items.size() && i < a.size() && i < b.size(); ++i)
      if (items[i]->kind() == a[i]->kind() && a[i]->kind() == b[i]->kind()) items[i]->interpolate(v, e, *a[i], *b[i], p);
    // Done on reaching the end list, and in any case once the time has run out: a matrix item
    // keeps its entries, so a list holding one may never reach its end and would run for ever.
    bool time_out = t.done && int64_t(t.elapsed) >= int64_t(std::max(t.duration, 0)) + std::max(t.delay, 0);
    t.done = time_out || transforms::equals(*t.current_transforms, t.to_transforms.ptr());
    return t.current;
  }
  if (is_length_like(s) || is_length_like(f)) return lerp_lengths(t, v, e, p);
  if (s.is_color() || f.is_color()) {
    uint64_t a = gool::color_v::from_value(s).word(), b = gool::color_v::from_value(f).word();
    return tool::value::make_color(color_values::interpolate(e, a, b, p));
  }
  if (s.is_resource() && f.is_resource() && t.current.is_resource()) return lerp_resources(t, v, e, p);
  if (s.type() == tool::value::t_int || s.type() == tool::value::t_enum || f.type() == tool::value::t_int ||
      f.type() == tool::value::t_enum)
    return !s.is_undefined() && (p <= 0 || f.is_undefined()) ? s : f;
  if (s.is_string() || f.is_string()) return p != 0 ? f : s;
  double a = number_of(s), b = number_of(f);
  return tool::value((b - a) * double(p) + a);
}

void property_ctx::step_track(property_ctx& t, html::view* v, html::element* e, int32_t elapsed_ms) {
  float p = advance(t, elapsed_ms);
  tool::value now = interpolate(t, v, e, p);
  t.current = now;
}

tool::value property_ctx::length_to_ppx(html::view* v, const tool::value& value, html::element* e, int32_t id) {
  if (value.type() == tool::value::t_length && (value.units() & 0xFF) == L::ppx) return value;
  L l;
  if (!l.evaluate(value, 1)) return tool::value::make_length(0, L::ppx);
  bool keyword = l.unit_code() == L::keyword &&
                 (l.number() == L::kw_auto || l.number() == L::kw_min_content || l.number() == L::kw_max_content);
  bool vertical = false;
  int32_t base = 0;
  auto area = [&](bool foreground, bool height) {
    gool::geom::rect_t<int> r = image_area_box(v, e, foreground);
    return height ? r.height() : r.width();
  };
  auto one_of = [id](std::initializer_list<int32_t> ids) {
    for (int32_t which : ids)
      if (id == which) return true;
    return false;
  };
  if (one_of({prop::height})) {
    vertical = true;
    base = keyword ? keyword_base(v, e, true) : e->ldata->height;
  } else if (one_of({prop::background_position_top, prop::background_position_bottom, prop::background_height})) {
    vertical = true;
    base = area(false, true);
  } else if (one_of({prop::background_position_left, prop::background_position_right, prop::background_width})) {
    base = area(false, false);
  } else if (one_of({prop::border_top_left_radius_y, prop::border_top_right_radius_y, prop::border_bottom_left_radius_y,
                     prop::border_bottom_right_radius_y})) {
    vertical = true;
    base = e->border_box(v, 0).height();
  } else if (one_of({prop::border_top_left_radius_x, prop::border_top_right_radius_x, prop::border_bottom_left_radius_x,
                     prop::border_bottom_right_radius_x})) {
    base = e->border_box(v, 0).width();
  } else if (one_of({prop::foreground_position_top, prop::foreground_position_bottom, prop::foreground_height})) {
    vertical = true;
    base = area(true, true);
  } else if (one_of({prop::foreground_position_left, prop::foreground_position_right, prop::foreground_width})) {
    base = area(true, false);
  } else {
    base = keyword ? keyword_base(v, e, false) : e->ldata->width;
  }
  double px;
  if (keyword && l.number() == L::kw_auto) {
    px = base;
  } else {
    pixels measure(v, e, l, base, base);
    px = vertical ? measure.height_pixels() : measure.width_pixels();
  }
  return tool::value::make_length(tool::saturate_i32(int64_t(tool::round_i32(px)) * 1000), L::ppx);
}

}  // namespace html
