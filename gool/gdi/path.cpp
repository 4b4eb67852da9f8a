// gdi::path over the GDI+-style path.
#include "gool/gdi/path.h"

namespace gdi {

namespace {

constexpr float to_degrees = 57.29578f;
pal::gdiplus::point_f pt(gool::pointf p) { return {p.x, p.y}; }

}  // namespace

void path::add_ring(tool::slice<pointf> outer, tool::slice<pointf> inner) {
  if (outer.length == 0) return;
  for (tool::slice<pointf> ring : {outer, inner}) {
    gp->start_figure();
    for (size_t i = 0; i + 1 < ring.length; ++i)
      gp->add_line(pt(ring.start[i]), pt(ring.start[i + 1]));
    gp->close_figure();
  }
  gp->set_fill_mode(pal::gdiplus::fill_mode::alternate);
}

void path::add_polygon(tool::slice<pointf> points, bool even_odd) {
  if (points.length == 0) return;
  gp->start_figure();
  for (size_t i = 0; i + 1 < points.length; ++i)
    gp->add_line(pt(points.start[i]), pt(points.start[i + 1]));
  gp->close_figure();
  gp->set_fill_mode(even_odd ? pal::gdiplus::fill_mode::alternate
                             : pal::gdiplus::fill_mode::winding);
}

void path::add_rounded_rect(pointf o, pointf s, pointf tl, pointf tr, pointf br, pointf bl) {
  // Edges on pixel centres.
  gool::path::add_rounded_rect({o.x + 0.5f, o.y + 0.5f}, s, tl, tr, br, bl);
}

bool path::contains(pointf p) {
  end();
  return gp->is_visible(pt(p));
}

void path::reset() { gp->reset(); }

void path::begin_figure(pointf p, bool /*filled: every figure is filled*/) {
  if (figure_open) gp->close_figure();
  figure_open = true;
  current = p;
  gp->start_figure();
}

void path::move_to(pointf p, bool relative) {
  current = relative ? pointf{current.x + p.x, current.y + p.y} : p;
  if (!figure_open) begin_figure(current, true);
}

void path::line_to(pointf p, bool relative) {
  if (!figure_open) begin_figure(current, true);
  if (relative) p = {current.x + p.x, current.y + p.y};
  gp->add_line(pt(current), pt(p));
  current = p;
}

void path::arc_by_angles(pointf c, pointf r, float start, float sweep) {
  gp->add_arc({c.x - r.x, c.y - r.y, 2 * r.x, 2 * r.y}, start * to_degrees, sweep * to_degrees);
}

void path::quadratic_to(pointf e, pointf control, bool relative) {
  if (!figure_open) begin_figure(current, true);
  if (relative) {
    e = {current.x + e.x, current.y + e.y};
    control = {current.x + control.x, current.y + control.y};
  }
  const pointf c1{current.x + 2.0f / 3 * (control.x - current.x),
                  current.y + 2.0f / 3 * (control.y - current.y)};
  const pointf c2{e.x + 2.0f / 3 * (control.x - e.x), e.y + 2.0f / 3 * (control.y - e.y)};
  gp->add_bezier(pt(current), pt(c1), pt(c2), pt(e));
  current = e;
}

void path::cubic_to(pointf e, pointf c1, pointf c2, bool relative) {
  if (!figure_open) begin_figure(current, true);
  if (relative) {
    e = {current.x + e.x, current.y + e.y};
    c1 = {current.x + c1.x, current.y + c1.y};
    c2 = {current.x + c2.x, current.y + c2.y};
  }
  gp->add_bezier(pt(current), pt(c1), pt(c2), pt(e));
  current = e;
}

void path::set_even_odd(bool even_odd) {
  gp->set_fill_mode(even_odd ? pal::gdiplus::fill_mode::alternate
                             : pal::gdiplus::fill_mode::winding);
}

void path::close() {
  if (!figure_open) return;
  gp->close_figure();
  figure_open = false;
}

gool::rectf path::bounds() {
  end();
  pal::gdiplus::rect_f b;
  if (!gp->world_bounds(b)) return {};
  return {b.x, b.y, b.x + b.width, b.y + b.height};
}

}  // namespace gdi
