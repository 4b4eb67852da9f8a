// The compound shapes of gool::path, the SVG endpoint arc, the arc by angles and the tangent arc.
#include "gool/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gool {

namespace {

// A quarter turn as the float the arc routines split by; twice it is exactly the float π.
constexpr float quarter_turn = 1.5707964f;
constexpr float pi_f = std::numbers::pi_v<float>;

}  // namespace

const void* path::tag() {
  static const char t = 0;
  return &t;
}

void path::add_polygon(tool::slice<pointf> points, bool even_odd) {
  if (points.empty()) return;
  set_even_odd(even_odd);
  begin_figure(points[0], true);
  for (size_t i = 1; i < points.size(); ++i) line_to(points[i], false);
  close();
}

void path::add_ring(tool::slice<pointf> outer, tool::slice<pointf> inner) {
  if (outer.empty()) return;
  add_polygon(outer, true);
  move_to(inner.empty() ? pointf() : inner[0], false);
  for (size_t i = 1; i < inner.size(); ++i) line_to(inner[i], false);
  close();
}

void path::add_rect(pointf o, pointf s) {
  begin_figure(o, true);
  line_to({o.x + s.x, o.y}, false);
  line_to({o.x + s.x, o.y + s.y}, false);
  line_to({o.x, o.y + s.y}, false);
  close();
}

void path::add_rect_f(rectf r) {
  begin_figure({r.left, r.top}, true);
  line_to({r.right + 1, r.top}, false);
  line_to({r.right + 1, r.bottom + 1}, false);
  line_to({r.left, r.bottom + 1}, false);
  close();
}

void path::add_rounded_rect(pointf o, pointf s, pointf tl, pointf tr, pointf br, pointf bl) {
  // Control points at 1 - k = 0.5523 of the radius from the arc's ends: a quarter ellipse.
  const float k = 0.4477152f;
  const float x = o.x, y = o.y, R = o.x + s.x, B = o.y + s.y;
  move_to({x, y + tl.y}, false);
  line_to({x, B - bl.y}, false);
  cubic_to({x + bl.x, B}, {x, B - bl.y * k}, {x + bl.x * k, B}, false);
  line_to({R - br.x, B}, false);
  cubic_to({R, B - br.y}, {R - br.x * k, B}, {R, B - br.y * k}, false);
  line_to({R, y + tr.y}, false);
  cubic_to({R - tr.x, y}, {R, y + tr.y * k}, {R - tr.x * k, y}, false);
  line_to({x + tl.x, y}, false);
  cubic_to({x, y + tl.y}, {x + tl.x * k, y}, {x, y + tl.y * k}, false);
  close();
}

void path::hline_to(float x, bool relative) {
  line_to(relative ? pointf(x, 0) : pointf(x, current_point().y), relative);
}

void path::vline_to(float y, bool relative) {
  line_to(relative ? pointf(0, y) : pointf(current_point().x, y), relative);
}

namespace {

// The signed angle from u to v: acos of the clamped cosine, negative when u.y·v.x > u.x·v.y.
float vector_angle(float ux, float uy, float vx, float vy) {
  float len = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
  float c = len > 0 ? (ux * vx + uy * vy) / len : 1.0f;
  float a = std::acos(std::clamp(c, -1.0f, 1.0f));
  return uy * vx > ux * vy ? -a : a;
}

}  // namespace

void path::svg_arc_to(pointf e, pointf radii, float phi, bool large_arc, bool sweep,
                      bool relative) {
  const pointf p0 = current_point();
  if (relative) e = e + p0;
  float rx = std::fabs(radii.x), ry = std::fabs(radii.y);

  // End points exactly one diameter apart along an axis: the large-arc flag follows the sweep.
  float ddx = e.x - p0.x, ddy = e.y - p0.y;
  bool L = large_arc;
  if ((std::fabs(ddx) < 1e-6f && std::fabs(ddy) == 2 * ry) ||
      (std::fabs(ddy) < 1e-6f && std::fabs(ddx) == 2 * rx))
    if (!sweep) L = true;

  if (std::sqrt(ddx * ddx + ddy * ddy) < 1e-6f || rx < 1e-6f || ry < 1e-6f) {
    line_to(e, false);
    return;
  }

  const float cp = std::cos(phi), sp = std::sin(phi);
  const float hx = (p0.x - e.x) / 2, hy = (p0.y - e.y) / 2;
  const float x1 = cp * hx + sp * hy, y1 = cp * hy - sp * hx;
  float lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  if (lambda > 1) {
    float f = std::sqrt(lambda);
    rx *= f;
    ry *= f;
  }

  float d = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  float coef = d > 0 ? std::sqrt(std::max(0.0f, rx * rx * ry * ry - d) / d) : 0.0f;
  if (L == sweep) coef = -coef;
  const float cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
  const pointf center(cp * cx1 - sp * cy1 + (p0.x + e.x) / 2, sp * cx1 + cp * cy1 + (p0.y + e.y) / 2);

  const float ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
  const float vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
  const float theta1 = vector_angle(1, 0, ux, uy);
  float delta = vector_angle(ux, uy, vx, vy);
  // The sweep flag chooses the direction (clockwise on screen for 1), whatever the centre.
  if (!sweep && delta > 0)
    delta -= 2 * pi_f;
  else if (sweep && delta < 0)
    delta += 2 * pi_f;

  // Radii too large (or not numbers) for an arc through the end points: the line between them.
  if (!(std::isfinite(delta) && std::isfinite(theta1) && std::isfinite(rx * rx * ry * ry) &&
        std::isfinite(center.x) && std::isfinite(center.y))) {
    line_to(e, false);
    return;
  }

  const int n = int(std::fabs(delta) / quarter_turn + 1);
  const float h = delta / float(n) / 2;
  float k = std::fabs(4.0f / 3.0f * (1 - std::cos(h)) / std::sin(h));
  if (delta < 0) k = -k;

  auto point_at = [&](float t) {
    float px = rx * std::cos(t), py = ry * std::sin(t);
    return pointf(center.x + cp * px - sp * py, center.y + sp * px + cp * py);
  };
  auto tangent_at = [&](float t) {
    float tx = -rx * std::sin(t), ty = ry * std::cos(t);
    return pointf(k * (cp * tx - sp * ty), k * (sp * tx + cp * ty));
  };
  pointf prev = point_at(theta1), prev_d = tangent_at(theta1);
  for (int i = 1; i <= n; ++i) {
    float t = theta1 + delta * float(i) / float(n);
    pointf p = point_at(t), dd = tangent_at(t);
    cubic_to(p, prev + prev_d, p - dd, false);
    prev = p;
    prev_d = dd;
  }
}

void arc_to_path(path& p, pointf center, pointf radii, float start, float sweep) {
  pointf first(center.x + std::cos(start) * radii.x, center.y + std::sin(start) * radii.y);
  if (p.has_open_figure())
    p.line_to(first, false);
  else
    p.move_to(first, false);
  const float s = sweep > 0 ? 1.0f : -1.0f;
  const float whole = std::fabs(sweep);
  const int q = int(whole / quarter_turn);
  for (int i = 0; i < std::min(q, 4); ++i) {
    p.arc_by_angles(center, radii, start, s * quarter_turn);
    start += s * quarter_turn;
  }
  p.arc_by_angles(center, radii, start, s * (whole - float(q) * quarter_turn));
}

namespace {

struct vec2 {
  double x, y;
  vec2 operator+(vec2 o) const { return {x + o.x, y + o.y}; }
  vec2 operator-(vec2 o) const { return {x - o.x, y - o.y}; }
  vec2 operator*(double f) const { return {x * f, y * f}; }
  double dot(vec2 o) const { return x * o.x + y * o.y; }
  double length() const { return std::hypot(x, y); }
  bool operator==(const vec2&) const = default;
  pointf to_float() const { return {float(x), float(y)}; }
};

// The angle of a vector in [0, 2π).
double direction(vec2 v) {
  double a = std::acos(std::clamp(v.x / v.length(), -1.0, 1.0));
  if (v.y < 0) a = 2 * std::numbers::pi - a;
  return a >= 2 * std::numbers::pi ? a - 2 * std::numbers::pi : a;
}

}  // namespace

void path::tangent_arc_to(path& p, pointf pt1, pointf pt2, float radius, bool relative) {
  if (!p.has_open_figure()) p.begin_figure({0, 0}, true);
  const pointf cur = p.current_point();
  const vec2 p0{cur.x, cur.y};
  vec2 p1{pt1.x, pt1.y}, p2{pt2.x, pt2.y};
  if (relative) {
    p1 = p1 + p0;
    p2 = p2 + p0;
  }
  if (p0 == p1 || p1 == p2 || radius == 0) {
    p.line_to(p1.to_float(), false);
    return;
  }
  const vec2 u = p0 - p1, v = p2 - p1;
  const double c = u.dot(v) / (u.length() * v.length());
  // Points on one line give a cosine a rounding error away from ±1.
  if (c <= -1 + 1e-9) {  // p1 between the others
    p.line_to(p1.to_float(), false);
    return;
  }
  if (c >= 1 - 1e-9) {  // p0 and p2 on the same side: a point far along the line
    p.line_to((p0 + u * (65535 / u.length())).to_float(), false);
    return;
  }
  const double r = radius;
  const double t = r / std::tan(std::acos(c) / 2);
  const vec2 a = p1 + u * (t / u.length());
  vec2 n{u.y, -u.x};
  if (n.dot(v) < 0) n = n * -1;
  const vec2 m = a + n * (r / n.length());
  double sa = direction(n * -1);
  const vec2 b = p1 + v * (t / v.length());
  double ea = direction(b - m);
  p.line_to(a.to_float(), false);

  const double two_pi = 2 * std::numbers::pi;
  const bool anticlockwise = (sa > ea && sa - ea < std::numbers::pi) ||
                             (sa < ea && ea - sa > std::numbers::pi);
  double sweep;
  if (anticlockwise)
    sweep = -((sa <= ea ? sa + two_pi : sa) - ea);
  else
    sweep = (sa > ea ? ea + two_pi : ea) - sa;
  p.arc_by_angles(m.to_float(), {float(r), float(r)}, float(sa), float(sweep));
}

}  // namespace gool
