// pal::gdiplus::path: stands in for a GDI+ path object. Figures are our own figure lists (lines and
// cubic Béziers); a segment added to an open figure starts at the figure's last point, joined to
// it by a line when it starts elsewhere; every figure is filled (open ones as if closed) by the
// path's fill mode; arcs, ellipses and rectangles become segments here. Coordinates that are not
// finite make every use of the path draw nothing.
#pragma once

#include <cairo.h>

#include <vector>

#include "pal/gdiplus/types.h"
#include "pal/gfx2d/geometry.h"
#include "pal/gfx2d/matrix.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gdiplus {

class path : public tool::resource_x<path> {
 public:
  explicit path(fill_mode m = fill_mode::alternate) : mode(m) {}

  // The next segment begins a new figure; the current one stays open.
  status start_figure();
  // Closes the current figure; the next segment begins a new one.
  status close_figure();
  status add_line(point_f from, point_f to);
  status add_bezier(point_f from, point_f c1, point_f c2, point_f to);
  // The arc of the ellipse in the box; angles in degrees, clockwise on screen, measured to the
  // point on the ellipse (not the parameter); a sweep beyond ±360 is cut to a full turn.
  status add_arc(rect_f box, float start_degrees, float sweep_degrees);
  // Closed figures of their own.
  status add_ellipse(rect_f box);
  status add_rectangle(rect_f r);
  status add_pie(rect_f box, float start_degrees, float sweep_degrees);
  status set_fill_mode(fill_mode m);
  fill_mode get_fill_mode() const { return mode; }
  status reset();
  tool::handle<path> clone() const;

  // Bounds of every point under the matrix (identity when null) as origin and size; false
  // without points or with points that are not finite.
  bool world_bounds(rect_f& out, const gfx2d::matrix_3x2f* m = nullptr) const;
  // Whether the point is inside the fill.
  bool is_visible(point_f p) const;
  // The figures as a finished drawing-layer geometry (every figure filled), kept until the next
  // change; null when a coordinate is not finite.
  const gfx2d::path_geometry* geometry() const;
  const std::vector<gfx2d::figure>& figures() const { return figs; }
  size_t point_count() const;

  status last = status::ok;

 private:
  // The point the next segment starts from: a new figure, or a joining line when it is elsewhere.
  void move_into(point_f p);
  void changed() { cached = nullptr; }
  void add_arc_segments(rect_f box, float start_degrees, float sweep_degrees, bool join);

  std::vector<gfx2d::figure> figs;
  fill_mode mode;
  bool new_figure = true;
  bool finite = true;
  mutable tool::handle<gfx2d::path_geometry> cached;
};

}  // namespace pal::gdiplus
