// 2-D coordinates of the drawing layer: float points, rectangles with exclusive right and bottom
// edges, and the 3x2 affine matrix applied to row vectors (x' = x·m11 + y·m21 + dx).
#pragma once

#include <cairo.h>

#include <cmath>

namespace pal::gfx2d {

struct point_2f {
  float x = 0, y = 0;
  bool operator==(const point_2f&) const = default;
};

// Right and bottom are outer edges: the width is right - left.
struct rect_f {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const rect_f&) const = default;
};

inline bool finite(point_2f p) { return std::isfinite(p.x) && std::isfinite(p.y); }

struct matrix_3x2f {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  static constexpr matrix_3x2f identity() { return {}; }
  static constexpr matrix_3x2f translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

  bool operator==(const matrix_3x2f&) const = default;

  point_2f apply(point_2f p) const {
    return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy};
  }
  // This matrix applied first, then o.
  matrix_3x2f then(const matrix_3x2f& o) const {
    return {m11 * o.m11 + m12 * o.m21, m11 * o.m12 + m12 * o.m22,
            m21 * o.m11 + m22 * o.m21, m21 * o.m12 + m22 * o.m22,
            dx * o.m11 + dy * o.m21 + o.dx, dx * o.m12 + dy * o.m22 + o.dy};
  }
  bool is_finite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) &&
           std::isfinite(m22) && std::isfinite(dx) && std::isfinite(dy);
  }
  // Finite with a non-zero determinant: cairo accepts it as a transform.
  bool invertible() const {
    double d = double(m11) * m22 - double(m12) * m21;
    return is_finite() && d != 0 && std::isfinite(d);
  }
  cairo_matrix_t to_cairo() const {
    cairo_matrix_t m;
    cairo_matrix_init(&m, m11, m12, m21, m22, dx, dy);
    return m;
  }
};

}  // namespace pal::gfx2d
