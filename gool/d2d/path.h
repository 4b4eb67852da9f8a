// d2d::path: the vector path of the default backend. Figures are written straight into a
// platform path geometry; the path tracks the current point itself, finishes the geometry before
// it is drawn or measured, and rebuilds a writable copy (keeping every figure) when figures are
// added after that. Arcs become cubic Béziers.
#pragma once

#include "gool/path.h"
#include "pal/gfx2d/geometry.h"
#include "tool/handle.h"

namespace d2d {

class path : public gool::path {
 public:
  using pointf = gool::pointf;

  void add_ring(tool::slice<pointf> outer, tool::slice<pointf> inner) override;
  void add_polygon(tool::slice<pointf> points, bool even_odd) override;
  bool contains(pointf p) override;
  void reset() override;
  void end() override;
  void begin_figure(pointf p, bool filled) override;
  void move_to(pointf p, bool relative) override;
  void line_to(pointf p, bool relative) override;
  void arc_by_angles(pointf center, pointf radii, float start, float sweep) override;
  void quadratic_to(pointf end, pointf control, bool relative) override;
  void cubic_to(pointf end, pointf control1, pointf control2, bool relative) override;
  void set_even_odd(bool even_odd) override;
  void close() override;
  bool no_open_figure() const override { return !figure_open; }
  void svg_arc_to(pointf end, pointf radii, float x_rotation, bool large_arc, bool sweep,
                  bool relative) override;
  gool::rectf bounds() override;
  void set_current_point(pointf p) override { current = p; }
  pointf current_point() const override { return current; }
  // A new finished path; null when either side has no geometry, the other is not of this
  // backend, the mode is unknown or a coordinate cannot be combined.
  tool::handle<gool::path> combine(int mode, gool::path* other) override;

  // The geometry finished for drawing (null for a path never written or reset).
  pal::gfx2d::path_geometry* finished_geometry() {
    end();
    return geometry;
  }

  bool reopen = false;       // finished: the next addition rebuilds a writable geometry
  bool figure_open = false;  // a figure is begun and not yet ended
  pointf current;
  tool::handle<pal::gfx2d::path_geometry> geometry;

 private:
  // Makes sure the geometry is open for writing; false when the addition must be dropped.
  bool ensure_sink();
  // A fresh geometry written in one go by add_polygon and add_ring.
  pal::gfx2d::path_geometry* whole_geometry();
  // The elliptic arc from the current point to `end` as cubic Béziers.
  void arc_segment(pointf end, pointf radii, float rotation, bool large_arc, bool clockwise);
};

}  // namespace d2d
