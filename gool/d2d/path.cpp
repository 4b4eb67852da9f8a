// d2d::path: figures written into a platform geometry with the write-once/rebuild life cycle.
#include "gool/d2d/path.h"

#include <cmath>

namespace d2d {

namespace {

using pal::gfx2d::point_2f;

point_2f to_pal(gool::pointf p) { return {p.x, p.y}; }
constexpr float pi = 3.1415927f;

}  // namespace

bool path::ensure_sink() {
  if (!geometry) reset();
  if (geometry->state() == pal::gfx2d::path_geometry::writing) return true;
  if (!reopen && geometry->open()) return true;
  // Finished (or written once before): a new geometry with every figure so far.
  tool::handle<pal::gfx2d::path_geometry> fresh = new pal::gfx2d::path_geometry;
  if (!fresh->open()) return false;
  if (geometry->figure_count() > 0) geometry->stream(*fresh);
  geometry = fresh;
  reopen = false;
  return true;
}

pal::gfx2d::path_geometry* path::whole_geometry() {
  if (!geometry) reset();
  if (!geometry->open()) return nullptr;
  return geometry;
}

void path::add_ring(tool::slice<pointf> outer, tool::slice<pointf> inner) {
  if (outer.length == 0) return;
  pal::gfx2d::path_geometry* g = whole_geometry();
  if (!g) return;
  for (tool::slice<pointf> ring : {outer, inner}) {
    if (ring.length == 0) continue;
    g->begin_figure(to_pal(ring.start[0]), true);
    for (size_t i = 1; i < ring.length; ++i) g->add_line(to_pal(ring.start[i]));
    g->end_figure(true);
  }
  g->set_fill_mode(pal::gfx2d::fill_mode::alternate);
  g->close();
}

void path::add_polygon(tool::slice<pointf> points, bool even_odd) {
  if (points.length == 0) return;
  pal::gfx2d::path_geometry* g = whole_geometry();
  if (!g) return;
  g->begin_figure(to_pal(points.start[0]), true);
  for (size_t i = 1; i < points.length; ++i) g->add_line(to_pal(points.start[i]));
  g->end_figure(true);
  g->set_fill_mode(even_odd ? pal::gfx2d::fill_mode::alternate : pal::gfx2d::fill_mode::winding);
  g->close();
}

bool path::contains(pointf p) {
  end();
  if (!geometry) return false;
  return geometry->fill_contains(to_pal(p), pal::gfx2d::matrix_3x2f::identity(),
                                 pal::gfx2d::default_flattening_tolerance);
}

void path::reset() {
  geometry = new pal::gfx2d::path_geometry;
  reopen = false;
  figure_open = false;
}

void path::end() {
  if (reopen) return;
  if (geometry && geometry->state() == pal::gfx2d::path_geometry::writing) {
    if (figure_open) geometry->end_figure(false);
    geometry->close();
  }
  reopen = true;
  figure_open = false;
}

void path::begin_figure(pointf p, bool filled) {
  if (!ensure_sink()) return;
  if (figure_open) geometry->end_figure(false);
  reopen = false;
  figure_open = true;
  current = p;
  geometry->begin_figure(to_pal(p), filled);
}

void path::move_to(pointf p, bool relative) {
  if (relative) p = p + current;
  current = p;
  begin_figure(current, true);
}

void path::line_to(pointf p, bool relative) {
  if (!figure_open) begin_figure(current, true);
  if (!figure_open) return;
  reopen = false;
  if (relative) p = p + current;
  current = p;
  geometry->add_line(to_pal(p));
}

void path::quadratic_to(pointf end, pointf control, bool relative) {
  if (!figure_open) begin_figure(current, true);
  if (!figure_open) return;
  reopen = false;
  if (relative) {
    end = end + current;
    control = control + current;
  }
  current = end;
  geometry->add_quadratic(to_pal(control), to_pal(end));
}

void path::cubic_to(pointf end, pointf control1, pointf control2, bool relative) {
  if (!figure_open) begin_figure(current, true);
  if (!figure_open) return;
  reopen = false;
  if (relative) {
    end = end + current;
    control1 = control1 + current;
    control2 = control2 + current;
  }
  current = end;
  geometry->add_bezier(to_pal(control1), to_pal(control2), to_pal(end));
}

void path::arc_segment(pointf end, pointf radii, float rotation, bool large_arc, bool clockwise) {
  // The shared endpoint-arc construction issues the cubic segments; the arc ends exactly at `end`.
  gool::path::svg_arc_to(end, radii, rotation, large_arc, clockwise, false);
  current = end;
}

void path::arc_by_angles(pointf c, pointf radii, float start, float sweep) {
  if (!figure_open) begin_figure(current, true);
  if (!figure_open) return;
  const pointf e(c.x + radii.x * std::cos(start + sweep), c.y + radii.y * std::sin(start + sweep));
  arc_segment(e, radii, 0, sweep > pi, sweep > 0);
}

void path::svg_arc_to(pointf end, pointf radii, float x_rotation, bool large_arc, bool sweep,
                      bool relative) {
  if (relative) end = end + current;
  if (!figure_open) begin_figure(current, true);
  if (!figure_open) return;
  reopen = false;
  arc_segment(end, radii, x_rotation, large_arc, sweep);
}

void path::set_even_odd(bool even_odd) {
  if (!ensure_sink()) return;
  geometry->set_fill_mode(even_odd ? pal::gfx2d::fill_mode::alternate
                                   : pal::gfx2d::fill_mode::winding);
}

void path::close() {
  if (!figure_open) return;
  reopen = false;
  geometry->end_figure(true);
  figure_open = false;
}

gool::rectf path::bounds() {
  end();
  pal::gfx2d::rect_f b;
  if (!geometry || !geometry->bounds(pal::gfx2d::matrix_3x2f::identity(), b))
    return gool::rectf();  // empty and finite
  return gool::rectf(b.left, b.top, b.right - 1, b.bottom - 1);
}

tool::handle<gool::path> path::combine(int mode, gool::path* other) {
  auto* o = dynamic_cast<path*>(other);
  if (!o || mode < 0 || mode > 3) return nullptr;
  end();
  o->end();
  if (!geometry || !o->geometry) return nullptr;
  tool::handle<pal::gfx2d::path_geometry> out = new pal::gfx2d::path_geometry;
  if (!pal::gfx2d::path_geometry::combine(*geometry, *o->geometry,
                                          pal::gfx2d::combine_mode(mode),
                                          pal::gfx2d::matrix_3x2f::identity(),
                                          pal::gfx2d::default_flattening_tolerance, *out))
    return nullptr;
  out->close();
  tool::handle<path> result = new path;
  result->geometry = out;
  result->reopen = true;
  return result;
}

}  // namespace d2d
