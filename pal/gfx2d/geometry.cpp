// Path geometries: writing, flattening, hit-testing, bounds, combination and cairo tracing.
#include "pal/gfx2d/geometry.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace pal::gfx2d {

bool path_geometry::open() {
  if (state_ != fresh) return false;
  state_ = writing;
  return true;
}

bool path_geometry::close() {
  if (state_ != writing) return false;
  figure_open_ = false;
  state_ = finished;
  return true;
}

void path_geometry::set_fill_mode(fill_mode m) {
  if (state_ == writing) mode_ = m;
}

figure* path_geometry::open_figure() {
  return state_ == writing && figure_open_ ? &figures_.back() : nullptr;
}

void path_geometry::begin_figure(point_2f p, bool filled) {
  if (state_ != writing) return;
  figure f;
  f.start = p;
  f.filled = filled;
  figures_.push_back(std::move(f));
  figure_open_ = true;
  note(p);
}

void path_geometry::add_line(point_2f p) {
  if (figure* f = open_figure()) {
    f->segments.push_back({segment::line, {p, {}, {}}});
    note(p);
  }
}

void path_geometry::add_quadratic(point_2f control, point_2f end) {
  if (figure* f = open_figure()) {
    f->segments.push_back({segment::quadratic, {control, end, {}}});
    note(control);
    note(end);
  }
}

void path_geometry::add_bezier(point_2f control1, point_2f control2, point_2f end) {
  if (figure* f = open_figure()) {
    f->segments.push_back({segment::cubic, {control1, control2, end}});
    note(control1);
    note(control2);
    note(end);
  }
}

void path_geometry::end_figure(bool closed) {
  if (figure* f = open_figure()) {
    f->closed = closed;
    figure_open_ = false;
  }
}

void path_geometry::stream(path_geometry& into) const {
  if (into.state_ != writing) return;
  into.figure_open_ = false;
  into.mode_ = mode_;
  into.figures_.insert(into.figures_.end(), figures_.begin(), figures_.end());
  into.finite_ = into.finite_ && finite_;
}

namespace {

// Segment count for a Bézier whose largest second difference has length `dd` (Wang's bound:
// the chord error stays within the tolerance).
int pieces_for(float dd, float factor, float tolerance) {
  if (!(tolerance > 0)) tolerance = default_flattening_tolerance;
  float n = std::ceil(std::sqrt(factor * dd / tolerance));
  if (!(n >= 1)) return 1;
  return int(std::min(n, 1000.0f));
}

float length(point_2f a) { return std::hypot(a.x, a.y); }

point_2f second_difference(point_2f a, point_2f b, point_2f c) {
  return {a.x - 2 * b.x + c.x, a.y - 2 * b.y + c.y};
}

void flatten_figure(const figure& f, const matrix_3x2f& m, float tolerance, polygon& out) {
  point_2f cur = m.apply(f.start);
  out.push_back(cur);
  for (const segment& s : f.segments) {
    if (s.kind == segment::line) {
      cur = m.apply(s.p[0]);
      out.push_back(cur);
    } else if (s.kind == segment::quadratic) {
      point_2f c = m.apply(s.p[0]), e = m.apply(s.p[1]);
      int n = pieces_for(length(second_difference(cur, c, e)), 0.25f, tolerance);
      for (int i = 1; i <= n; ++i) {
        float t = float(i) / float(n), u = 1 - t;
        out.push_back({u * u * cur.x + 2 * u * t * c.x + t * t * e.x,
                       u * u * cur.y + 2 * u * t * c.y + t * t * e.y});
      }
      cur = e;
    } else {
      point_2f c1 = m.apply(s.p[0]), c2 = m.apply(s.p[1]), e = m.apply(s.p[2]);
      float dd = std::max(length(second_difference(cur, c1, c2)),
                          length(second_difference(c1, c2, e)));
      int n = pieces_for(dd, 0.75f, tolerance);
      for (int i = 1; i <= n; ++i) {
        float t = float(i) / float(n), u = 1 - t;
        float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * cur.x + b * c1.x + c * c2.x + d * e.x,
                       a * cur.y + b * c1.y + c * c2.y + d * e.y});
      }
      cur = e;
    }
  }
}

// The parameters in (0, 1) where one coordinate of a cubic (p0..p3) has a zero derivative.
int cubic_extrema(float p0, float p1, float p2, float p3, float t[2]) {
  double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3, b = 2.0 * (p0 - 2.0 * p1 + p2), c = p1 - p0;
  int n = 0;
  auto keep = [&](double r) {
    if (r > 0 && r < 1) t[n++] = float(r);
  };
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) keep(-c / b);
    return n;
  }
  double disc = b * b - 4 * a * c;
  if (disc < 0) return 0;
  double r = std::sqrt(disc);
  keep((-b + r) / (2 * a));
  keep((-b - r) / (2 * a));
  return n;
}

}  // namespace

std::vector<polygon> path_geometry::flatten(const matrix_3x2f& m, float tolerance) const {
  std::vector<polygon> out;
  if (!finite_) return out;
  for (const figure& f : figures_) {
    if (!f.filled) continue;
    polygon p;
    flatten_figure(f, m, tolerance, p);
    out.push_back(std::move(p));
  }
  return out;
}

bool path_geometry::fill_contains(point_2f pt, const matrix_3x2f& m, float tolerance) const {
  if (!finite(pt) || !m.is_finite()) return false;
  int winding = 0, crossings = 0;
  for (const polygon& poly : flatten(m, tolerance)) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
      point_2f a = poly[i], b = poly[(i + 1) % n];
      // Half-open rule on y so a vertex on the ray counts once.
      bool up = a.y <= pt.y && b.y > pt.y, down = b.y <= pt.y && a.y > pt.y;
      if (!up && !down) continue;
      double x = a.x + (double(pt.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
      if (x > pt.x) {
        ++crossings;
        winding += up ? 1 : -1;
      }
    }
  }
  return mode_ == fill_mode::alternate ? (crossings & 1) != 0 : winding != 0;
}

bool path_geometry::bounds(const matrix_3x2f& m, rect_f& out) const {
  if (figures_.empty() || !finite_ || !m.is_finite()) return false;
  float l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  auto add = [&](point_2f p) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  };
  for (const figure& f : figures_) {
    point_2f cur = m.apply(f.start);
    add(cur);
    for (const segment& s : f.segments) {
      // A quadratic is the cubic with controls two thirds of the way to its control point.
      point_2f c1, c2, e;
      if (s.kind == segment::line) {
        cur = m.apply(s.p[0]);
        add(cur);
        continue;
      }
      if (s.kind == segment::quadratic) {
        point_2f c = m.apply(s.p[0]);
        e = m.apply(s.p[1]);
        c1 = {cur.x + 2.0f / 3 * (c.x - cur.x), cur.y + 2.0f / 3 * (c.y - cur.y)};
        c2 = {e.x + 2.0f / 3 * (c.x - e.x), e.y + 2.0f / 3 * (c.y - e.y)};
      } else {
        c1 = m.apply(s.p[0]);
        c2 = m.apply(s.p[1]);
        e = m.apply(s.p[2]);
      }
      add(e);
      float ts[4];
      int n = cubic_extrema(cur.x, c1.x, c2.x, e.x, ts);
      n += cubic_extrema(cur.y, c1.y, c2.y, e.y, ts + n);
      for (int i = 0; i < n; ++i) {
        float u = 1 - ts[i], a = u * u * u, bb = 3 * u * u * ts[i], c = 3 * u * ts[i] * ts[i],
              d = ts[i] * ts[i] * ts[i];
        add({a * cur.x + bb * c1.x + c * c2.x + d * e.x, a * cur.y + bb * c1.y + c * c2.y + d * e.y});
      }
      cur = e;
    }
  }
  if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b))
    return false;
  out = {l, t, r, b};
  return true;
}

bool path_geometry::trace(cairo_t* cr, bool for_fill) const {
  if (!cr || !finite_ || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
  cairo_new_path(cr);
  for (const figure& f : figures_) {
    if (for_fill && !f.filled) continue;
    point_2f cur = f.start;
    cairo_move_to(cr, cur.x, cur.y);
    for (const segment& s : f.segments) {
      if (s.kind == segment::line) {
        cairo_line_to(cr, s.p[0].x, s.p[0].y);
      } else if (s.kind == segment::quadratic) {
        point_2f c = s.p[0], e = s.p[1];
        cairo_curve_to(cr, cur.x + 2.0 / 3 * (c.x - cur.x), cur.y + 2.0 / 3 * (c.y - cur.y),
                       e.x + 2.0 / 3 * (c.x - e.x), e.y + 2.0 / 3 * (c.y - e.y), e.x, e.y);
      } else {
        cairo_curve_to(cr, s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y);
      }
      cur = s.end();
    }
    if (f.closed) cairo_close_path(cr);
  }
  if (for_fill)
    cairo_set_fill_rule(cr, mode_ == fill_mode::alternate ? CAIRO_FILL_RULE_EVEN_ODD
                                                          : CAIRO_FILL_RULE_WINDING);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

namespace {

// Floats become Clipper's 64-bit integers at this scale (1/4096 of a unit).
constexpr double clip_scale = 4096.0;
constexpr double clip_limit = 1e14;  // well inside Clipper's coordinate range once scaled

bool to_clipper(const std::vector<polygon>& polys, ClipperLib::Paths& out) {
  for (const polygon& p : polys) {
    ClipperLib::Path path;
    path.reserve(p.size());
    for (point_2f q : p) {
      if (!finite(q) || std::fabs(q.x) > clip_limit / clip_scale ||
          std::fabs(q.y) > clip_limit / clip_scale)
        return false;
      path.emplace_back(ClipperLib::cInt(std::llround(q.x * clip_scale)),
                        ClipperLib::cInt(std::llround(q.y * clip_scale)));
    }
    if (path.size() >= 3) out.push_back(std::move(path));
  }
  return true;
}

ClipperLib::PolyFillType fill_type(fill_mode m) {
  return m == fill_mode::alternate ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
}

}  // namespace

bool path_geometry::combine(const path_geometry& a, const path_geometry& b, combine_mode op,
                            const matrix_3x2f& b_transform, float tolerance,
                            path_geometry& into) {
  if (!a.finite_ || !b.finite_ || !b_transform.is_finite()) return false;
  ClipperLib::Paths subject, clip, result;
  if (!to_clipper(a.flatten(matrix_3x2f::identity(), tolerance), subject) ||
      !to_clipper(b.flatten(b_transform, tolerance), clip))
    return false;
  ClipperLib::ClipType type = ClipperLib::ctUnion;
  switch (op) {
    case combine_mode::union_of: type = ClipperLib::ctUnion; break;
    case combine_mode::intersect: type = ClipperLib::ctIntersection; break;
    case combine_mode::xor_of: type = ClipperLib::ctXor; break;
    case combine_mode::exclude: type = ClipperLib::ctDifference; break;
    default: return false;
  }
  try {
    ClipperLib::Clipper c;
    c.AddPaths(subject, ClipperLib::ptSubject, true);
    c.AddPaths(clip, ClipperLib::ptClip, true);
    if (!c.Execute(type, result, fill_type(a.mode_), fill_type(b.mode_))) return false;
  } catch (const std::exception&) {
    return false;
  }
  if (into.state_ == fresh) into.open();
  if (into.state_ != writing) return false;
  // Clipper's output has no overlaps and holes run against their outlines: either rule fills it.
  into.set_fill_mode(fill_mode::winding);
  for (const ClipperLib::Path& p : result) {
    if (p.size() < 3) continue;
    into.begin_figure({float(double(p[0].X) / clip_scale), float(double(p[0].Y) / clip_scale)},
                      true);
    for (size_t i = 1; i < p.size(); ++i)
      into.add_line({float(double(p[i].X) / clip_scale), float(double(p[i].Y) / clip_scale)});
    into.end_figure(true);
  }
  return true;
}

}  // namespace pal::gfx2d
