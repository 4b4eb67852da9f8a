// Stroke styles on cairo. Cairo has one cap for ends and dashes: the dash cap wins on dashed lines,
// and a square dash cap on flat ends becomes butt dashes one width longer (gaps one width
// shorter) with the offset moved back half a width. The miter limit counts against half the
// width here and against the whole width in cairo.
#include "pal/gfx2d/stroke_style.h"

#include <algorithm>
#include <cmath>

namespace pal::gfx2d {

namespace {

cairo_line_cap_t cairo_cap_of(cap_style c) {
  switch (c) {
    case cap_style::square: return CAIRO_LINE_CAP_SQUARE;
    case cap_style::round: return CAIRO_LINE_CAP_ROUND;
    default: return CAIRO_LINE_CAP_BUTT;  // triangle caps draw flat
  }
}

cairo_line_join_t cairo_join_of(line_join j) {
  switch (j) {
    case line_join::bevel: return CAIRO_LINE_JOIN_BEVEL;
    case line_join::round: return CAIRO_LINE_JOIN_ROUND;
    default: return CAIRO_LINE_JOIN_MITER;
  }
}

void set_limit_and_join(cairo_t* cr, line_join join, float limit) {
  cairo_set_line_join(cr, cairo_join_of(join));
  cairo_set_miter_limit(cr, std::max(1.0, double(std::max(limit, 1.0f)) / 2.0));
}

}  // namespace

tool::handle<stroke_style> stroke_style::create(const stroke_style_properties& props,
                                                const float* dashes, int count) {
  if (uint8_t(props.start_cap) > 3 || uint8_t(props.end_cap) > 3 || uint8_t(props.dash_cap) > 3 ||
      uint8_t(props.join) > 3 || uint8_t(props.dash) > 5 || !std::isfinite(props.miter_limit) ||
      !std::isfinite(props.dash_offset))
    return nullptr;
  tool::handle<stroke_style> s(new stroke_style());
  s->props = props;
  if (props.dash == dash_style::custom) {
    if (!dashes || count <= 0) return nullptr;
    bool any = false;
    for (int i = 0; i < count; ++i) {
      if (!std::isfinite(dashes[i]) || dashes[i] < 0) return nullptr;
      any = any || dashes[i] > 0;
    }
    if (!any) return nullptr;
    s->custom.assign(dashes, dashes + count);
  }
  return s;
}

void apply_default_stroke(cairo_t* cr, float width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  set_limit_and_join(cr, line_join::miter, 10);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void stroke_style::apply(cairo_t* cr, float width) const {
  cairo_set_line_width(cr, width);
  set_limit_and_join(cr, props.join, props.miter_limit);
  std::vector<double> d;
  switch (props.dash) {
    case dash_style::dash: d = {2, 2}; break;
    case dash_style::dot: d = {0, 2}; break;
    case dash_style::dash_dot: d = {2, 2, 0, 2}; break;
    case dash_style::dash_dot_dot: d = {2, 2, 0, 2, 0, 2}; break;
    case dash_style::custom: d.assign(custom.begin(), custom.end()); break;
    default: break;
  }
  if (d.empty() || !(width > 0)) {
    cairo_set_line_cap(cr, cairo_cap_of(props.start_cap));
    cairo_set_dash(cr, nullptr, 0, 0);
    return;
  }
  // An odd count repeats, as the pattern does; then every length is in pixels.
  if (d.size() % 2) d.insert(d.end(), d.begin(), d.end());
  for (double& v : d) v *= width;
  double offset = double(props.dash_offset) * width;
  cap_style cap = props.dash_cap;
  if (cap == cap_style::square && props.start_cap == cap_style::flat) {
    for (size_t i = 0; i < d.size(); ++i) d[i] = i % 2 ? std::max(0.0, d[i] - width) : d[i] + width;
    offset += width / 2;
    cap = cap_style::flat;
  }
  if (cap != cap_style::flat) {
    // Cairo folds zero-length dashes into their gaps; under round or square caps they are dots,
    // so they keep a length too small to see.
    for (size_t i = 0; i + 1 < d.size(); i += 2)
      if (d[i] == 0 && d[i + 1] > 0.01) {
        d[i] = 0.01;
        d[i + 1] -= 0.01;
      }
  }
  double total = 0;
  for (double v : d) total += v;
  if (!(total > 0) || !std::isfinite(total)) {
    cairo_set_dash(cr, nullptr, 0, 0);
  } else {
    // Only gaps were shortened to zero: the line is solid.
    bool gaps = false;
    for (size_t i = 1; i < d.size(); i += 2) gaps = gaps || d[i] > 0;
    if (gaps)
      cairo_set_dash(cr, d.data(), int(d.size()), offset);
    else
      cairo_set_dash(cr, nullptr, 0, 0);
  }
  cairo_set_line_cap(cr, cairo_cap_of(cap));
}

}  // namespace pal::gfx2d
