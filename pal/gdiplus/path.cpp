// GDI+-style paths over the drawing layer's figure lists.
#include "pal/gdiplus/path.h"

#include <algorithm>
#include <cmath>

namespace pal::gdiplus {

namespace {

bool ok(point_f p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool ok(rect_f r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
         std::isfinite(r.height);
}
gfx2d::point_2f pt(point_f p) { return {p.x, p.y}; }
constexpr double pi = 3.14159265358979323846;

}  // namespace

status path::start_figure() {
  new_figure = true;
  return last = status::ok;
}

status path::close_figure() {
  if (!figs.empty() && !new_figure) {
    figs.back().closed = true;
    changed();
  }
  new_figure = true;
  return last = status::ok;
}

void path::move_into(point_f p) {
  finite = finite && ok(p);
  if (new_figure || figs.empty()) {
    gfx2d::figure f;
    f.start = pt(p);
    figs.push_back(std::move(f));
    new_figure = false;
    return;
  }
  gfx2d::figure& f = figs.back();
  const gfx2d::point_2f end = f.segments.empty() ? f.start : f.segments.back().end();
  if (!(end == pt(p))) f.segments.push_back({gfx2d::segment::line, {pt(p), {}, {}}});
}

status path::add_line(point_f from, point_f to) {
  move_into(from);
  finite = finite && ok(to);
  figs.back().segments.push_back({gfx2d::segment::line, {pt(to), {}, {}}});
  changed();
  return last = status::ok;
}

status path::add_bezier(point_f from, point_f c1, point_f c2, point_f to) {
  move_into(from);
  finite = finite && ok(c1) && ok(c2) && ok(to);
  figs.back().segments.push_back({gfx2d::segment::cubic, {pt(c1), pt(c2), pt(to)}});
  changed();
  return last = status::ok;
}

void path::add_arc_segments(rect_f box, float start_degrees, float sweep_degrees, bool join) {
  const double rx = box.width / 2.0, ry = box.height / 2.0;
  const double cx = box.x + rx, cy = box.y + ry;
  double sweep = std::clamp(double(sweep_degrees), -360.0, 360.0) * pi / 180.0;
  // The parameter of the ellipse point that lies at the given angle from the centre.
  auto parameter = [&](double a) {
    double t = std::atan2(std::sin(a) * rx, std::cos(a) * ry);
    // Keep the turn count of the angle so sweeps stay monotonic.
    t += std::round((a - t) / (2 * pi)) * 2 * pi;
    return t;
  };
  const double a0 = start_degrees * pi / 180.0;
  double t0 = parameter(a0);
  double t1 = std::fabs(sweep) >= 2 * pi ? t0 + sweep : parameter(a0 + sweep);
  if (sweep > 0 && t1 < t0) t1 += 2 * pi;
  if (sweep < 0 && t1 > t0) t1 -= 2 * pi;
  auto at = [&](double t) { return point_f{float(cx + rx * std::cos(t)), float(cy + ry * std::sin(t))}; };
  const int n = std::max(1, int(std::ceil(std::fabs(t1 - t0) / (pi / 2) - 1e-9)));
  const double step = (t1 - t0) / n;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  point_f p0 = at(t0);
  if (join)
    move_into(p0);
  else {
    start_figure();
    move_into(p0);
  }
  for (int i = 0; i < n; ++i) {
    const double ta = t0 + step * i, tb = ta + step;
    const point_f p3 = at(tb);
    const point_f c1{float(p0.x - k * rx * std::sin(ta)), float(p0.y + k * ry * std::cos(ta))};
    const point_f c2{float(p3.x + k * rx * std::sin(tb)), float(p3.y - k * ry * std::cos(tb))};
    figs.back().segments.push_back({gfx2d::segment::cubic, {pt(c1), pt(c2), pt(p3)}});
    p0 = p3;
  }
}

status path::add_arc(rect_f box, float start_degrees, float sweep_degrees) {
  if (!ok(box) || !std::isfinite(start_degrees) || !std::isfinite(sweep_degrees)) {
    finite = false;
    return last = status::invalid_parameter;
  }
  if (box.width <= 0 || box.height <= 0) return last = status::invalid_parameter;
  add_arc_segments(box, start_degrees, sweep_degrees, true);
  changed();
  return last = status::ok;
}

status path::add_ellipse(rect_f box) {
  if (!ok(box)) {
    finite = false;
    return last = status::invalid_parameter;
  }
  add_arc_segments(box, 0, 360, false);
  figs.back().closed = true;
  new_figure = true;
  changed();
  return last = status::ok;
}

status path::add_pie(rect_f box, float start_degrees, float sweep_degrees) {
  if (!ok(box) || !std::isfinite(start_degrees) || !std::isfinite(sweep_degrees)) {
    finite = false;
    return last = status::invalid_parameter;
  }
  if (box.width <= 0 || box.height <= 0) return last = status::invalid_parameter;
  start_figure();
  move_into({box.x + box.width / 2, box.y + box.height / 2});
  add_arc_segments(box, start_degrees, sweep_degrees, true);
  figs.back().closed = true;
  new_figure = true;
  changed();
  return last = status::ok;
}

status path::add_rectangle(rect_f r) {
  if (!ok(r)) {
    finite = false;
    return last = status::invalid_parameter;
  }
  if (r.width == 0 || r.height == 0) return last = status::ok;
  gfx2d::figure f;
  f.start = {r.x, r.y};
  f.closed = true;
  for (gfx2d::point_2f p : {gfx2d::point_2f{r.x + r.width, r.y},
                            gfx2d::point_2f{r.x + r.width, r.y + r.height},
                            gfx2d::point_2f{r.x, r.y + r.height}})
    f.segments.push_back({gfx2d::segment::line, {p, {}, {}}});
  figs.push_back(std::move(f));
  new_figure = true;
  changed();
  return last = status::ok;
}

status path::set_fill_mode(fill_mode m) {
  if (m != fill_mode::alternate && m != fill_mode::winding) return last = status::invalid_parameter;
  mode = m;
  changed();
  return last = status::ok;
}

status path::reset() {
  figs.clear();
  new_figure = true;
  finite = true;
  mode = fill_mode::alternate;
  changed();
  return last = status::ok;
}

tool::handle<path> path::clone() const {
  tool::handle<path> p(new path(mode));
  p->figs = figs;
  p->new_figure = new_figure;
  p->finite = finite;
  return p;
}

size_t path::point_count() const {
  size_t n = 0;
  for (const auto& f : figs) {
    n += 1;
    for (const auto& s : f.segments) n += s.kind == gfx2d::segment::cubic ? 3 : 1;
  }
  return n;
}

bool path::world_bounds(rect_f& out, const gfx2d::matrix_3x2f* m) const {
  if (figs.empty() || !finite) return false;
  const gfx2d::matrix_3x2f id;
  const gfx2d::matrix_3x2f& mm = m ? *m : id;
  float l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  auto add = [&](gfx2d::point_2f p) {
    p = mm.apply(p);
    l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
  };
  // Every point counts, control points included, as the path's own points do.
  for (const auto& f : figs) {
    add(f.start);
    for (const auto& s : f.segments)
      for (int i = 0; i <= int(s.kind); ++i) add(s.p[i]);
  }
  if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b))
    return false;
  out = {l, t, r - l, b - t};
  return true;
}

const gfx2d::path_geometry* path::geometry() const {
  if (!finite) return nullptr;
  if (cached) return cached;
  tool::handle<gfx2d::path_geometry> g(new gfx2d::path_geometry());
  g->open();
  g->set_fill_mode(mode == fill_mode::winding ? gfx2d::fill_mode::winding
                                              : gfx2d::fill_mode::alternate);
  for (const auto& f : figs) {
    g->begin_figure(f.start, true);
    for (const auto& s : f.segments) {
      if (s.kind == gfx2d::segment::line)
        g->add_line(s.p[0]);
      else if (s.kind == gfx2d::segment::cubic)
        g->add_bezier(s.p[0], s.p[1], s.p[2]);
      else
        g->add_quadratic(s.p[0], s.p[1]);
    }
    g->end_figure(f.closed);
  }
  g->close();
  if (!g->is_finite()) return nullptr;
  cached = g;
  return cached;
}

bool path::is_visible(point_f p) const {
  const gfx2d::path_geometry* g = geometry();
  return g && ok(p) && g->fill_contains(pt(p), gfx2d::matrix_3x2f());
}

}  // namespace pal::gdiplus
