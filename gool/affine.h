// gool::affine: the 2x3 float matrix that surfaces, brushes and paths share, applied to row
// vectors: x' = x·m11 + y·m21 + dx, y' = x·m12 + y·m22 + dy.
#pragma once

#include <cmath>

#include "gool/geom.h"

namespace gool {

struct affine {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  static constexpr affine identity() { return {}; }
  static constexpr affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static affine rotation(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
  }

  // this := this · o (this applied first, then o); every coefficient comes from the old values.
  affine& multiply(const affine& o) {
    affine r;
    r.m11 = m11 * o.m11 + m12 * o.m21;
    r.m12 = m11 * o.m12 + m12 * o.m22;
    r.m21 = m21 * o.m11 + m22 * o.m21;
    r.m22 = m21 * o.m12 + m22 * o.m22;
    r.dx = dx * o.m11 + dy * o.m21 + o.dx;
    r.dy = dx * o.m12 + dy * o.m22 + o.dy;
    return *this = r;
  }

  pointf apply(pointf p) const {
    return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy};
  }

  float determinant() const { return m11 * m22 - m12 * m21; }

  // The inverse matrix; false (and `out` untouched) when the determinant is 0.
  bool invert(affine& out) const {
    float d = determinant();
    if (d == 0 || !std::isfinite(d)) return false;
    out = {m22 / d,  -m12 / d, -m21 / d, m11 / d, (m21 * dy - m22 * dx) / d,
           (m12 * dx - m11 * dy) / d};
    return true;
  }

  // Every coefficient within eps of the identity's.
  bool is_identity(float eps = 1e-7f) const {
    return std::fabs(m11 - 1) <= eps && std::fabs(m12) <= eps && std::fabs(m21) <= eps &&
           std::fabs(m22 - 1) <= eps && std::fabs(dx) <= eps && std::fabs(dy) <= eps;
  }

  bool operator==(const affine&) const = default;
};

}  // namespace gool
