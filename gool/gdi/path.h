// gdi::path: the vector path of the GDI+ backend. Figures go straight into a GDI+-style path; the
// path keeps the current point and whether a figure is open. `end` leaves the figure open, so a
// later segment connects to it, while `begin_figure` closes an open figure first. Every figure is
// filled, by the alternate rule until changed; bounds are the outer bounds; paths do not combine.
#pragma once

#include "gool/path.h"
#include "pal/gdiplus/path.h"
#include "tool/handle.h"

namespace gdi {

class path : public gool::path {
 public:
  using pointf = gool::pointf;

  path() : gp(new pal::gdiplus::path(pal::gdiplus::fill_mode::alternate)) {}

  void add_ring(tool::slice<pointf> outer, tool::slice<pointf> inner) override;
  void add_polygon(tool::slice<pointf> points, bool even_odd) override;
  void add_rounded_rect(pointf origin, pointf size, pointf tl, pointf tr, pointf br,
                        pointf bl) override;
  bool contains(pointf p) override;
  void reset() override;
  void end() override { figure_open = false; }
  void begin_figure(pointf p, bool filled) override;
  void move_to(pointf p, bool relative) override;
  void line_to(pointf p, bool relative) override;
  void arc_by_angles(pointf center, pointf radii, float start, float sweep) override;
  void quadratic_to(pointf end, pointf control, bool relative) override;
  void cubic_to(pointf end, pointf control1, pointf control2, bool relative) override;
  void set_even_odd(bool even_odd) override;
  void close() override;
  bool no_open_figure() const override { return !figure_open; }
  // Right and bottom are the outer bounds themselves.
  gool::rectf bounds() override;
  void set_current_point(pointf p) override { current = p; }
  pointf current_point() const override { return current; }

  pal::gdiplus::path* gp_path() const { return gp; }

 private:
  tool::handle<pal::gdiplus::path> gp;
  bool figure_open = false;
  pointf current;
};

}  // namespace gdi
