// Filter lists into effect calls.
#include "html/paint/filter_graph.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "gool/filter_graph_builder.h"
#include "html/css/color_value.h"
#include "html/css/length_value.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/array_value.h"
#include "tool/function_value.h"

namespace html {

namespace {

// Blur radii beyond this are left unblurred by the effect, so they are clamped to it.
constexpr float max_blur_radius = 1000;
// Offsets and spreads stay within the layout range.
constexpr float max_offset = 33554431;

const tool::value& arg(const tool::function_value* f, size_t i) {
  static const tool::value undefined;
  return i < f->params.size() ? f->params.value_at(int(i)) : undefined;
}

bool named(const tool::function_value* f, const char16_t* name) { return f->name.view() == tool::wchars(name); }

// NaN reads as 0, infinities and huge values as the nearest bound.
float saturate(double x, double lo, double hi) {
  if (!(x == x)) return 0;
  return float(std::clamp(x, lo, hi));
}

// A length argument in pixels along the horizontal axis; 0 for what is no length.
double pixels_of(html::view* v, html::element* e, const tool::value& a) {
  if (a.is_int() && a.get_int() == 0) return 0;
  length_value l;
  if (!l.evaluate(a, 1) || !l.is_set()) return 0;
  return pixels(v, e, l).width_pixels();
}

float radius_of(html::view* v, html::element* e, const tool::value& a) {
  return saturate(pixels_of(v, e, a), 0, max_blur_radius);
}

float offset_of(html::view* v, html::element* e, const tool::value& a) {
  return saturate(pixels_of(v, e, a), -max_offset, max_offset);
}

// A percentage as its hundredth; integers, floats and currency as their number; anything else 0.
float amount_of(const tool::value& a) {
  if (length_values::is_percent_length(a)) {
    length_value l;
    if (!l.evaluate(a, 0) || l.unit_code() != length_value::percent) return 0;
    return saturate(double(l.number()) / 100000.0, -FLT_MAX, FLT_MAX);
  }
  switch (a.type()) {
    case tool::value::t_int:
      return float(a.get_int());
    case tool::value::t_float:
      return saturate(a.get_double(), -FLT_MAX, FLT_MAX);
    case tool::value::t_currency:
      return float(double(a.get_int64()) / 10000.0);
    default:
      return 0;
  }
}

gool::argb element_color(html::view* v, html::element* e) {
  if (!e) return 0xFF000000u;
  const html::style* s = e->style(v, nullptr, 1);
  return s ? s->color.to_pixel(e) : 0xFF000000u;
}

// drop-shadow(): lengths fill offset x, offset y, blur and spread in turn, one colour may come
// anywhere. The words may come as separate arguments or as one argument of several words.
bool drop_shadow(html::view* v, html::element* e, const tool::function_value* f, gool::filter_graph_builder& b) {
  const tool::value* lengths[4] = {};
  int count = 0;
  const tool::value* colour = nullptr;
  auto take = [&](const tool::value& w) {
    if (w.is_length() || (w.is_int() && w.get_int() == 0)) {
      if (count == 4) return false;
      lengths[count++] = &w;
      return true;
    }
    if (w.is_color()) {
      if (colour) return false;
      colour = &w;
      return true;
    }
    return false;
  };
  for (size_t i = 0; i < f->params.size(); ++i) {
    const tool::value& a = arg(f, i);
    if (tool::array_value* words = a.get_array()) {
      for (const tool::value& w : words->items)
        if (!take(w)) return false;
    } else if (!take(a)) {
      return false;
    }
  }
  const tool::value none;
  auto length_at = [&](int i) -> const tool::value& { return i < count ? *lengths[i] : none; };
  gool::argb pixel = element_color(v, e);
  if (colour) pixel = gool::color_v::from_value(*colour).to_pixel(e);
  b.drop_shadow(offset_of(v, e, length_at(0)), offset_of(v, e, length_at(1)), radius_of(v, e, length_at(2)),
                offset_of(v, e, length_at(3)), pixel);
  return true;
}

}  // namespace

bool build_filter_graph(html::view* v, html::element* e, tool::slice<tool::value> items,
                        gool::filter_graph_builder& b) {
  for (const tool::value& item : items) {
    if (!item.is_function()) continue;
    const tool::function_value* f = item.get_map();
    if (!f) continue;
    const tool::value& a = arg(f, 0);
    if (named(f, u"blur"))
      b.blur(radius_of(v, e, a));
    else if (named(f, u"brightness"))
      b.brightness(amount_of(a));
    else if (named(f, u"contrast"))
      b.contrast(amount_of(a));
    else if (named(f, u"grayscale"))
      b.grayscale(amount_of(a));
    else if (named(f, u"opacity"))
      b.opacity(amount_of(a));
    else if (named(f, u"saturate"))
      b.saturate(amount_of(a));
    else if (named(f, u"sepia"))
      b.sepia(amount_of(a));
    else if (named(f, u"hue-rotate"))
      b.hue_rotate(saturate(a.get_angle(0), -FLT_MAX, FLT_MAX));
    else if (named(f, u"invert"))
      b.invert();
    else if (named(f, u"drop-shadow") && !drop_shadow(v, e, f, b))
      return false;
  }
  return true;
}

}  // namespace html
