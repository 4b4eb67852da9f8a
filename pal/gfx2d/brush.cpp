// Brushes as cairo sources: solid colours, PAD-extended gradients (elliptical radii and the origin
// offset through the pattern matrix) and surface patterns over device bitmaps.
#include "pal/gfx2d/brush.h"

#include <cmath>

namespace pal::gfx2d {

namespace {

bool finite(const color_f& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

cairo_extend_t cairo_extend_of(extend_mode m) {
  switch (m) {
    case extend_mode::wrap: return CAIRO_EXTEND_REPEAT;
    case extend_mode::mirror: return CAIRO_EXTEND_REFLECT;
    default: return CAIRO_EXTEND_PAD;
  }
}

}  // namespace

cairo_filter_t cairo_filter_of(interpolation mode) {
  switch (mode) {
    case interpolation::nearest: return CAIRO_FILTER_NEAREST;
    case interpolation::linear: return CAIRO_FILTER_BILINEAR;
    default: return CAIRO_FILTER_GOOD;
  }
}

tool::handle<gradient_stop_collection> gradient_stop_collection::create(
    const gradient_stop* stops, int count, extend_mode extend) {
  if (count < 0 || (count > 0 && !stops)) return nullptr;
  tool::handle<gradient_stop_collection> c(new gradient_stop_collection());
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(stops[i].position) || !finite(stops[i].color)) return nullptr;
    c->list.push_back(stops[i]);
  }
  c->ext = extend;
  return c;
}

void gradient_stop_collection::add_to(cairo_pattern_t* p) const {
  for (const gradient_stop& s : list) {
    auto ch = [](float v) { return double(std::fmin(std::fmax(v, 0.0f), 1.0f)); };
    cairo_pattern_add_color_stop_rgba(p, ch(s.position), ch(s.color.r), ch(s.color.g),
                                      ch(s.color.b), ch(s.color.a));
  }
  cairo_pattern_set_extend(p, cairo_extend_of(ext));
}

brush::~brush() {
  if (shared) cairo_pattern_destroy(shared);
}

void brush::share(const brush& o) {
  shared = o.shared ? cairo_pattern_reference(o.shared) : nullptr;
  local = o.local;
  xform = o.xform;
}

cairo_pattern_t* brush::pattern_for_user_space() const {
  if (!shared || !xform.invertible()) return nullptr;
  // user → brush space (the inverse of the brush transform), then brush → pattern space.
  cairo_matrix_t m = xform.to_cairo();
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_matrix_t to_pattern;
  cairo_matrix_multiply(&to_pattern, &m, &local);
  cairo_matrix_t check = to_pattern;
  if (cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_pattern_set_matrix(shared, &to_pattern);
  return cairo_pattern_reference(shared);
}

bool brush::set_source(cairo_t* cr) const {
  cairo_pattern_t* p = pattern_for_user_space();
  if (!p) return false;
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  return true;
}

bool solid_color_brush::set_source(cairo_t* cr) const {
  if (!finite(color)) return false;
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  return true;
}

cairo_pattern_t* solid_color_brush::pattern_for_user_space() const {
  if (!finite(color)) return nullptr;
  return cairo_pattern_create_rgba(color.r, color.g, color.b, color.a);
}

tool::handle<brush> solid_color_brush::copy() const {
  tool::handle<brush> b(new solid_color_brush(color));
  b->set_transform(xform);
  return b;
}

tool::handle<linear_gradient_brush> linear_gradient_brush::create(
    point_2f start, point_2f end, const gradient_stop_collection* stops) {
  if (!stops || !finite(start) || !finite(end)) return nullptr;
  tool::handle<linear_gradient_brush> b(new linear_gradient_brush());
  b->shared = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
  stops->add_to(b->shared);
  cairo_matrix_init_identity(&b->local);
  return b;
}

tool::handle<brush> linear_gradient_brush::copy() const {
  tool::handle<linear_gradient_brush> b(new linear_gradient_brush());
  b->share(*this);
  return b;
}

tool::handle<radial_gradient_brush> radial_gradient_brush::create(
    point_2f center, point_2f origin_offset, float rx, float ry,
    const gradient_stop_collection* stops) {
  if (!stops || !finite(center) || !finite(origin_offset) || !std::isfinite(rx) ||
      !std::isfinite(ry))
    return nullptr;
  tool::handle<radial_gradient_brush> b(new radial_gradient_brush());
  // A unit circle about the origin, the focus at the offset in units of the radii; the pattern
  // matrix stretches it to the ellipse. Zero radii paint the last stop's colour everywhere.
  const double ux = rx != 0 ? origin_offset.x / rx : 0, uy = ry != 0 ? origin_offset.y / ry : 0;
  b->shared = cairo_pattern_create_radial(ux, uy, 0, 0, 0, 1);
  stops->add_to(b->shared);
  const double sx = rx != 0 ? 1.0 / std::fabs(rx) : 1e9, sy = ry != 0 ? 1.0 / std::fabs(ry) : 1e9;
  cairo_matrix_init(&b->local, sx, 0, 0, sy, -center.x * sx, -center.y * sy);
  return b;
}

tool::handle<brush> radial_gradient_brush::copy() const {
  tool::handle<radial_gradient_brush> b(new radial_gradient_brush());
  b->share(*this);
  return b;
}

tool::handle<bitmap_brush> bitmap_brush::create(bitmap* source,
                                                const bitmap_brush_properties& props) {
  if (!source) return nullptr;
  tool::handle<bitmap_brush> b(new bitmap_brush());
  b->bmp = source;
  b->shared = cairo_pattern_create_for_surface(source->surface());
  // Cairo has one extend mode for both axes: repeat when either axis repeats.
  const extend_mode e = props.extend_x == extend_mode::wrap || props.extend_y == extend_mode::wrap
                            ? extend_mode::wrap
                            : props.extend_x;
  cairo_pattern_set_extend(b->shared, cairo_extend_of(e));
  cairo_pattern_set_filter(b->shared, cairo_filter_of(props.mode));
  cairo_matrix_init_identity(&b->local);
  return b;
}

tool::handle<brush> bitmap_brush::copy() const {
  tool::handle<bitmap_brush> b(new bitmap_brush());
  b->share(*this);
  b->bmp = bmp;
  return b;
}

}  // namespace pal::gfx2d
