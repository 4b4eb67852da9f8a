// GDI+-style brushes and pens as cairo patterns and strokes.
#include "pal/gdiplus/brush.h"

#include <algorithm>
#include <cmath>

namespace pal::gdiplus {

namespace {

void add_stop(cairo_pattern_t* p, double offset, argb c) {
  cairo_pattern_add_color_stop_rgba(p, offset, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                    (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

bool valid_blend(const blend_entry* e, int n) {
  if (!e || n < 2) return false;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(e[i].position) || (i > 0 && e[i].position < e[i - 1].position))
      return false;
  return true;
}

// The pattern's matrix maps world space to pattern space: the inverse of brush → world after the
// pattern's own placement. False when the transform cannot be inverted.
bool place(cairo_pattern_t* p, const gfx2d::matrix_3x2f& local_to_brush,
           const gfx2d::matrix_3x2f& brush_to_world) {
  const gfx2d::matrix_3x2f full = local_to_brush.then(brush_to_world);
  if (!full.invertible()) return false;
  cairo_matrix_t m = full.to_cairo();
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return false;
  cairo_pattern_set_matrix(p, &m);
  return true;
}

cairo_pattern_t* checked(cairo_pattern_t* p) {
  if (p && cairo_pattern_status(p) == CAIRO_STATUS_SUCCESS) return p;
  if (p) cairo_pattern_destroy(p);
  return nullptr;
}

}  // namespace

cairo_pattern_t* solid_brush::pattern() const {
  return checked(cairo_pattern_create_rgba(((color >> 16) & 0xFF) / 255.0,
                                           ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                                           (color >> 24) / 255.0));
}

line_brush::line_brush(point_f s, point_f e, argb c1, argb c2) : start(s), end(e) {
  blend = {{c1, 0}, {c2, 1}};
}

status line_brush::set_preset_blend(const blend_entry* e, int n) {
  if (!valid_blend(e, n)) return last = status::invalid_parameter;
  blend.assign(e, e + n);
  return last = status::ok;
}

status line_brush::set_wrap_mode(wrap_mode m) {
  if (m == wrap_mode::clamp) return last = status::invalid_parameter;
  wrap = m;
  return last = status::ok;
}

status line_brush::multiply_transform(const gfx2d::matrix_3x2f& m, matrix_order order) {
  if (!m.is_finite()) return last = status::invalid_parameter;
  transform = order == matrix_order::prepend ? m.then(transform) : transform.then(m);
  return last = status::ok;
}

cairo_pattern_t* line_brush::pattern() const {
  const float dx = end.x - start.x, dy = end.y - start.y;
  if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0)) return nullptr;
  // In brush space the line runs from (0, 0) to (1, 0); the placement maps it onto the line.
  cairo_pattern_t* p = checked(cairo_pattern_create_linear(0, 0, 1, 0));
  if (!p) return nullptr;
  for (const blend_entry& b : blend) add_stop(p, std::clamp(b.position, 0.0f, 1.0f), b.color);
  cairo_pattern_set_extend(p, wrap == wrap_mode::tile_flip_x || wrap == wrap_mode::tile_flip_xy
                                  ? CAIRO_EXTEND_REFLECT
                                  : CAIRO_EXTEND_REPEAT);
  const gfx2d::matrix_3x2f local{dx, dy, -dy, dx, start.x, start.y};
  if (!place(p, local, transform)) {
    cairo_pattern_destroy(p);
    return nullptr;
  }
  return p;
}

path_gradient_brush::path_gradient_brush(rect_f b)
    : box(b), center{b.x + b.width / 2, b.y + b.height / 2} {
  blend = {{0xFF000000u, 0}, {0xFFFFFFFFu, 1}};
}

status path_gradient_brush::set_preset_blend(const blend_entry* e, int n) {
  if (!valid_blend(e, n)) return last = status::invalid_parameter;
  blend.assign(e, e + n);
  return last = status::ok;
}

status path_gradient_brush::set_wrap_mode(wrap_mode m) {
  wrap = m;
  return last = status::ok;
}

status path_gradient_brush::set_center_point(point_f p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return last = status::invalid_parameter;
  center = p;
  return last = status::ok;
}

status path_gradient_brush::set_transform(const gfx2d::matrix_3x2f& m) {
  if (!m.is_finite()) return last = status::invalid_parameter;
  transform = m;
  return last = status::ok;
}

cairo_pattern_t* path_gradient_brush::pattern() const {
  const float rx = box.width / 2, ry = box.height / 2;
  if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry)) return nullptr;
  // The unit circle placed on the ellipse; the focus is the centre point.
  const double fx = (center.x - (box.x + rx)) / rx, fy = (center.y - (box.y + ry)) / ry;
  if (!std::isfinite(fx) || !std::isfinite(fy)) return nullptr;
  cairo_pattern_t* p = checked(cairo_pattern_create_radial(fx, fy, 0, 0, 0, 1));
  if (!p) return nullptr;
  // Blend position b (0 boundary, 1 centre) is at radius fraction 1 - b.
  for (auto it = blend.rbegin(); it != blend.rend(); ++it)
    add_stop(p, std::clamp(1.0f - it->position, 0.0f, 1.0f), it->color);
  // Nothing is painted outside the path.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
  const gfx2d::matrix_3x2f local{rx, 0, 0, ry, box.x + rx, box.y + ry};
  if (!place(p, local, transform)) {
    cairo_pattern_destroy(p);
    return nullptr;
  }
  return p;
}

cairo_pattern_t* texture_brush::pattern() const {
  if (!bmp) return nullptr;
  cairo_pattern_t* p = checked(cairo_pattern_create_for_surface(bmp->surface()));
  if (!p) return nullptr;
  cairo_pattern_set_extend(p, wrap == wrap_mode::clamp ? CAIRO_EXTEND_NONE
                              : wrap == wrap_mode::tile ? CAIRO_EXTEND_REPEAT
                                                        : CAIRO_EXTEND_REFLECT);
  if (!place(p, gfx2d::matrix_3x2f(), transform)) {
    cairo_pattern_destroy(p);
    return nullptr;
  }
  return p;
}

status pen::set_start_cap(line_cap c) {
  start_cap = c;
  return last = status::ok;
}

status pen::set_end_cap(line_cap c) {
  end_cap = c;
  return last = status::ok;
}

status pen::set_line_join(line_join j) {
  join = j;
  return last = status::ok;
}

status pen::set_miter_limit(float limit) {
  if (!std::isfinite(limit)) return last = status::invalid_parameter;
  miter_limit = std::max(1.0f, limit);
  return last = status::ok;
}

status pen::set_dash_style(dash_style s) {
  if (int(s) < 0 || int(s) > 5) return last = status::invalid_parameter;
  dash = s;
  return last = status::ok;
}

status pen::set_dash_array(const float* lengths, int count) {
  if (!lengths || count <= 0) return last = status::invalid_parameter;
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(lengths[i]) || lengths[i] <= 0) return last = status::invalid_parameter;
  dashes.assign(lengths, lengths + count);
  dash = dash_style::custom;
  return last = status::ok;
}

status pen::set_dash_offset(float offset) {
  if (!std::isfinite(offset)) return last = status::invalid_parameter;
  dash_offset = offset;
  return last = status::ok;
}

bool pen::apply(cairo_t* cr) const {
  if (!fill || !std::isfinite(width) || width <= 0) return false;
  cairo_set_line_width(cr, width);
  switch (join) {
    case line_join::bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case line_join::round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
  }
  cairo_set_miter_limit(cr, miter_limit);
  std::vector<double> d;
  switch (dash) {
    case dash_style::dash: d = {3, 1}; break;
    case dash_style::dot: d = {1, 1}; break;
    case dash_style::dash_dot: d = {3, 1, 1, 1}; break;
    case dash_style::dash_dot_dot: d = {3, 1, 1, 1, 1, 1}; break;
    case dash_style::custom: d.assign(dashes.begin(), dashes.end()); break;
    default: break;
  }
  if (d.empty()) {
    // Cairo has one cap for both ends; the start cap is taken, a triangle drawn flat.
    cairo_set_line_cap(cr, start_cap == line_cap::square  ? CAIRO_LINE_CAP_SQUARE
                           : start_cap == line_cap::round ? CAIRO_LINE_CAP_ROUND
                                                          : CAIRO_LINE_CAP_BUTT);
    cairo_set_dash(cr, nullptr, 0, 0);
    return true;
  }
  if (d.size() % 2) d.insert(d.end(), d.begin(), d.end());
  for (double& v : d) v *= width;
  // Dashes have flat caps whatever the line caps.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_dash(cr, d.data(), int(d.size()), double(dash_offset) * width);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

}  // namespace pal::gdiplus
