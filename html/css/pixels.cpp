// Length resolution to pixels.
#include "html/css/pixels.h"

#include <algorithm>
#include <cmath>

#include "tool/mul_div.h"

namespace html {

namespace {

using L = length_value;

// var() references defined through each other are followed at most this deep.
constexpr int max_var_depth = 16;

// Points (thousandths) in device pixels at ppi, in single precision.
float points_to_pixels(float points, int ppi) { return points * float(ppi) / 72000.0f; }

// Thousandths of a point of an absolute unit; false for other units.
bool absolute_points(uint32_t unit, int32_t v, int64_t& points) {
  switch (unit) {
    case L::in: points = int64_t(v) * 72; return true;
    case L::cm: points = tool::mul_div_saturated(v, 7200, 254); return true;
    case L::mm: points = tool::mul_div_saturated(v, 7200, 2540); return true;
    case L::pt: points = v; return true;
    case L::pc: points = int64_t(v) * 12; return true;
    case L::dip: points = tool::mul_div_saturated(v, 72, 96); return true;
    default: return false;
  }
}

// v / 1000 with any fraction raising the magnitude: 1.2 gives 2, -1.2 gives -2.
int32_t whole_pixels_away(int32_t v) {
  int32_t q = v / 1000;
  if (v % 1000) q += v < 0 ? -1 : 1;
  return q;
}

// Wide a × v / 100000, truncated, kept in the i32 range.
int32_t percent_of(int64_t base, int32_t v) { return tool::saturate_i32(base * v / 100000); }

int32_t point_pixels(int64_t points, int ppi) {
  return tool::mul_div_saturated(tool::saturate_i32(points), ppi, 72000);
}

// Font size in thousandths of a point, 0 unless the font size is in points.
float font_points(length_element* e) {
  if (!e) return 0;
  length_value f = e->used_font_size();
  return f.unit() == L::pt ? float(f.number()) : 0;
}

bool is_relative_height(uint32_t unit) {
  switch (unit) {
    case L::unset: case L::percent: case L::flex: case L::expression: case L::width_percent:
    case L::height_percent: case L::vw: case L::vh: case L::vmin: case L::vmax:
      return true;
    default:
      return false;
  }
}

}  // namespace

gool::resolution_provider& pixels::provider() const {
  return view ? static_cast<gool::resolution_provider&>(*view) : gool::resolution_provider::instance();
}

float pixels::zoomed(length_element* e, float x) {
  if (!e) return x;
  length_element* parent = e->length_parent();
  if (!parent || e->used_zoom() == INFINITY) return x;
  float z = parent->used_zoom();
  return z == INFINITY ? x : x * z;
}

float pixels::percent_of_width(float p) { return percent_of_base(p, false); }
float pixels::percent_of_height(float p) { return percent_of_base(p, true); }

float pixels::percent_of_base(float p, bool vertical) {
  int32_t given = vertical ? height_base : width_base;
  float base = float(given);
  if (given == 0) {
    length_element* parent = element ? element->length_parent() : nullptr;
    if (parent) {
      base = float(vertical ? element->percent_base_height() : parent->definite_width());
    } else if (view) {
      gool::geom::rect_t<int> area = view->work_area({});
      base = float(vertical ? area.height() : area.width());
    }
  }
  return base * p / 100;
}

float image_position_pixels::percent_of_width(float p) {
  return float(width_base) * p / 100 - float(image_width) * p / 100;
}

float image_position_pixels::percent_of_height(float p) {
  return float(height_base) * p / 100 - float(image_height) * p / 100;
}

float pixels::resolve(bool vertical) {
  if (length.is_var()) {
    length_value original(length);
    for (int depth = 0; length.is_var(); ++depth) {
      if (depth == max_var_depth) {  // a cycle: the first reference's own fallback
        length = original;
        length.units[0] &= 0xFF;
        break;
      }
      length_value out;
      lengths::resolve_for_element(out, length, element);
      length = std::move(out);
    }
  }
  gool::resolution_provider& p = provider();
  gool::geom::point_t<int> ppi2 = p.pixels_per_inch();
  int ppi = vertical ? ppi2.y : ppi2.x;
  int32_t v = length.number();
  bool settled = !(element && element->sizes_not_settled());
  auto size_of = [&](int32_t measured) { return is_unset_size(measured) ? 0.0f : float(measured); };
  auto viewport = [&](int32_t extent) {
    if (view) view->mark_size_dependent();
    return settled ? float(percent_of(extent, v)) : 0.0f;
  };

  switch (length.unit_code()) {
    case L::em:
    case L::ex:
      return zoomed(element, points_to_pixels(font_points(element) * float(v) / (length.unit_code() == L::em ? 1000 : 2000), ppi));
    case L::rem: {
      length_element* root = element ? element->length_root() : nullptr;
      return zoomed(element, points_to_pixels(font_points(root ? root : element) * float(v) / 1000, ppi));
    }
    case L::percent:
      if (!vertical) return percent_of_width(float(v) / 1000);
      return settled ? percent_of_height(float(v) / 1000) : 0;
    case L::keyword:
      switch (v) {
        case L::kw_medium: return zoomed(element, float(ppi) * 2 / 96);
        case L::kw_thin: return zoomed(element, float(ppi) / 96);
        case L::kw_thick: return zoomed(element, float(ppi) * 3 / 96);
        case L::kw_auto: return 0;
        case L::kw_min_content:
          return element ? size_of(vertical ? element->min_content_height() : element->min_content_width()) : 0;
        case L::kw_max_content:
          return element ? size_of(vertical ? element->max_content_height() : element->max_content_width()) : 0;
        default: return zoomed(element, float(p.system_metric(v)));
      }
    case L::px:
      if (p.px_as_dip()) return zoomed(element, float(v) / 1000 * float(ppi) / 96);
      return float(v) / 1000;
    case L::in: case L::cm: case L::mm: case L::pt: case L::pc: {
      int64_t points = 0;
      absolute_points(length.unit_code(), v, points);
      return zoomed(element, points_to_pixels(float(points), ppi));
    }
    case L::dip: return zoomed(element, float(v) / 1000 * float(ppi) / 96);
    case L::plain_number: return zoomed(element, float(v) / 1000);
    case L::expression: {
      tool::value out;
      tool::object* expr = length.expression_object();
      if (!element || !expr || !element->run_css_script(out, expr, !vertical, *this)) return 0;
      return float(out.get_int());
    }
    case L::width_percent:
      return settled && element ? float(percent_of(element->laid_out_size().x, v)) : 0;
    case L::height_percent: {
      if (!settled || !element) return 0;
      if (!vertical) return float(percent_of(element->laid_out_size().y, v));
      length_value own = element->used_height();
      if (own.is_var()) {
        length_value out;
        lengths::resolve_for_element(out, own, element);
        own = std::move(out);
        own.units[0] &= 0xFF;
      }
      if (is_relative_height(own.unit_code())) {
        if (height_base > 0) return float(percent_of(height_base, v));
        return size_of(element->max_content_height());
      }
      gool::geom::point_t<int> laid = element->laid_out_size();
      int32_t h = lengths::to_pixels(own, element->used_font_size(), {laid.x, laid.y}, true, view);
      return float(percent_of(int64_t(zoomed(element, float(h))), v));
    }
    case L::vw: return viewport(p.viewport_size().x);
    case L::vh: return viewport(p.viewport_size().y);
    case L::vmin: return viewport(std::min(p.viewport_size().x, p.viewport_size().y));
    case L::vmax: return viewport(std::max(p.viewport_size().x, p.viewport_size().y));
    case L::ppx: return float(v) / 1000;
    case L::ch: return view ? float(v) * view->zero_advance(element) / 1000 : 0;
    default: return 0;  // unset, flex weights, size steps
  }
}

namespace lengths {

int32_t to_pixels(const length_value& l, const length_value& font, bases b, bool vertical,
                  gool::resolution_provider* provider) {
  gool::resolution_provider& p = provider ? *provider : gool::resolution_provider::instance();
  int ppi = p.pixels_per_inch().y;
  int32_t v = l.number();
  switch (l.unit_code()) {
    case L::em:
    case L::ex: {
      int32_t div = l.unit_code() == L::em ? 1000 : 2000;
      if (font.unit_code() == L::pt)
        return point_pixels(int64_t(font.number()) * v / div, ppi);
      return tool::saturate_i32(int64_t(to_pixels_abs(font, 0)) * v / div);
    }
    case L::percent: return percent_of(vertical ? b.height : b.width, v);
    case L::width_percent: return percent_of(b.width, v);
    case L::height_percent: return percent_of(b.height, v);
    case L::keyword: {
      int size = v == L::kw_medium ? 2 : v == L::kw_thin ? 1 : v == L::kw_thick ? 3 : 0;
      if (!size) return p.system_metric(v);
      int device = p.to_device_pixels({size, size}, nullptr).x;
      return std::max(device, 1);  // a border keyword never vanishes
    }
    case L::px:
      if (p.px_as_dip()) return point_pixels(tool::mul_div_saturated(v, 72, 96), ppi);
      return whole_pixels_away(v);
    case L::ppx: return whole_pixels_away(v);
    case L::in: case L::cm: case L::mm: case L::pt: case L::pc: case L::dip: {
      int64_t points = 0;
      absolute_points(l.unit_code(), v, points);
      return point_pixels(points, ppi);
    }
    case L::vw: case L::vh: case L::vmin: case L::vmax: {
      if (!provider) return 0;
      gool::geom::point_t<int> s = p.viewport_size();
      int32_t extent = l.unit_code() == L::vw ? s.x : l.unit_code() == L::vh ? s.y
                     : l.unit_code() == L::vmin ? std::min(s.x, s.y) : std::max(s.x, s.y);
      return percent_of(extent, v);
    }
    default: return 0;
  }
}

int32_t to_pixels_abs(const length_value& l, int32_t def) {
  gool::resolution_provider& p = gool::resolution_provider::instance();
  int32_t v = l.number();
  switch (l.unit_code()) {
    case L::keyword:
      if (v == L::kw_medium) return 2;
      if (v == L::kw_thin) return 1;
      if (v == L::kw_thick) return 3;
      if (v >= L::kw_system_first && v <= L::kw_system_last) return p.system_metric(v);
      return def;
    case L::px: case L::plain_number: case L::ppx: return whole_pixels_away(v);
    case L::size_step: return 0;
    case L::in: case L::cm: case L::mm: case L::pt: case L::pc: case L::dip: {
      int64_t points = 0;
      absolute_points(l.unit_code(), v, points);
      return point_pixels(points, p.pixels_per_inch().y);
    }
    default: return def;
  }
}

void resolve_font_size(length_value& l, length_view* view, const length_value& parent) {
  static constexpr int32_t table[7] = {75, 100, 120, 140, 180, 240, 360};  // tenths of a point
  gool::resolution_provider& p = view ? static_cast<gool::resolution_provider&>(*view) : gool::resolution_provider::instance();
  int32_t P = parent.number(), v = l.number(), out = P;
  auto from_device = [&](int32_t thousandths_of_pixels) {
    return tool::mul_div_saturated(thousandths_of_pixels, 72, p.pixels_per_inch().y);
  };
  switch (l.unit_code()) {
    case L::em: case L::rem: out = tool::mul_div_saturated(v, P, 1000); break;
    case L::ex: out = tool::mul_div_saturated(v, P, 2000); break;
    case L::percent: out = tool::mul_div_saturated(v, P, 100000); break;
    case L::size_step: {
      int i = 0;
      while (i < 7 && table[i] < P / 100) ++i;
      int64_t k = std::clamp<int64_t>(int64_t(i) + v, 0, 6);
      out = table[k] * 100;
      break;
    }
    case L::keyword:
      if (v >= L::kw_xx_small && v <= L::kw_xx_large)
        out = table[v - L::kw_xx_small] * 100;
      else if (v == L::kw_inherit)
        out = P;
      else if (v == L::kw_smaller)
        out = tool::saturate_i32(int64_t(P) * 100 / 120);
      else if (v == L::kw_larger)
        out = tool::saturate_i32(int64_t(P) * 120 / 100);
      else
        out = from_device(tool::saturate_i32(int64_t(p.system_metric(v)) * 1000));
      break;
    case L::px: out = p.px_as_dip() ? tool::mul_div_saturated(v, 72, 96) : from_device(v); break;
    case L::ppx: case L::plain_number: out = from_device(v); break;
    case L::dip: out = tool::mul_div_saturated(v, 72, 96); break;
    case L::in: out = tool::saturate_i32(int64_t(v) * 72); break;
    case L::cm: out = tool::mul_div_saturated(v, 7200, 254); break;
    case L::mm: out = tool::mul_div_saturated(v, 7200, 2540); break;
    case L::pt: out = v; break;
    case L::pc: out = tool::saturate_i32(int64_t(v) * 12); break;
    case L::vw: case L::vh: case L::vmin: case L::vmax: {
      if (view) view->mark_size_dependent();
      gool::geom::point_t<int> s = p.viewport_size();
      int32_t extent = l.unit_code() == L::vw ? s.x : l.unit_code() == L::vh ? s.y
                     : l.unit_code() == L::vmin ? std::min(s.x, s.y) : std::max(s.x, s.y);
      out = from_device(tool::mul_div_saturated(v, extent, 100));
      break;
    }
    case L::expression: case L::width_percent: case L::height_percent:
      return;  // left as they are
    default:
      out = P;
      break;
  }
  l = length_value(out, L::pt);
}

void resolve_for_element(length_value& out, length_value& l, length_element* e) {
  if (!l.is_var()) {
    out = std::move(l);
    return;
  }
  length_value found;
  if (e && e->custom_property_length(uint32_t(l.var_atom()), found)) {
    out = std::move(found);
  } else {
    out = l;
    out.units[0] &= 0xFF;  // the fallback
  }
  l.clear();
}

namespace {
void split_pixels_and_flex(const length_value& l, length_view* view, length_element* e, int32_t base,
                           bool vertical, int32_t& out_pixels, int32_t& out_flex) {
  out_pixels = out_flex = 0;
  if (l.unit() == L::unset) return;
  if (l.unit() == L::flex) {
    out_flex = l.number();
    return;
  }
  pixels px(view, e, l, base, base);
  out_pixels = tool::round_i32(vertical ? px.height_pixels() : px.width_pixels());
}
}  // namespace

void pixels_or_flex_int(const length_value& l, length_view* view, length_element* e, int32_t base,
                        int32_t& out_pixels, int32_t& out_flex) {
  split_pixels_and_flex(l, view, e, base, false, out_pixels, out_flex);
}

void pixels_or_flex(const length_value& l, length_view* view, length_element* e, int32_t base,
                    int32_t& out_pixels, int32_t& out_flex) {
  split_pixels_and_flex(l, view, e, base, true, out_pixels, out_flex);
}

bool interpolate(length_value& out, length_view* view, length_element* e, const length_value& from,
                 const length_value& to, double progress) {
  length_value a(from), b(to), t;
  resolve_for_element(t, a, e);
  a = std::move(t);
  resolve_for_element(t, b, e);
  b = std::move(t);
  a.units[0] &= 0xFF;  // an unresolved reference counts as its fallback
  b.units[0] &= 0xFF;
  if (a.unit() != b.unit()) {
    if (a.unit() == L::flex)
      b = length_value(0, L::flex);
    else if (b.unit() == L::flex)
      a = length_value(0, L::flex);
    else if (a.unit() == L::percent)
      b = length_value(0, L::percent);
    else if (b.unit() == L::percent)
      a = length_value(0, L::percent);
    else {
      pixels pa(view, e, a), pb(view, e, b);
      a = length_value(tool::saturate_i32(int64_t(tool::round_i32(pa.width_pixels())) * 1000), L::ppx);
      b = length_value(tool::saturate_i32(int64_t(tool::round_i32(pb.width_pixels())) * 1000), L::ppx);
    }
  }
  int32_t previous = out.number();
  double step = (double(b.number()) - double(a.number())) * progress;
  int32_t n = tool::saturate_i32(int64_t(a.number()) + tool::trunc_i32(step));
  out = length_value(n, a.unit());
  return n != previous;
}

}  // namespace lengths

}  // namespace html
