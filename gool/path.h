// gool::path: the backend-neutral vector path. Backends keep the device geometry and the figure
// state; the base class builds the compound shapes (polygons, rings, rectangles, rounded
// rectangles), the horizontal and vertical line commands and the SVG elliptic arc out of the
// primitive operations. Two free routines add arcs to any path.
#pragma once

#include "gool/geom.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"

namespace gool {

class path : public tool::resource_x<path> {
 public:
  enum combine_mode : int { combine_union = 0, combine_intersect = 1, combine_xor = 2,
                            combine_exclude = 3 };

  // One type identity for every path class.
  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override { return t == tag() ? this : nullptr; }

  // The outer polygon with the inner one cut out of it (even-odd rule).
  virtual void add_ring(tool::slice<pointf> outer, tool::slice<pointf> inner);
  virtual void add_polygon(tool::slice<pointf> points, bool even_odd);
  virtual void add_rect(pointf origin, pointf size);
  // An inclusive rectangle: the figure runs to right + 1 and bottom + 1 so its pixels are covered.
  virtual void add_rect_f(rectf r);
  // Radii already scaled to fit; the figure runs counter-clockwise on screen.
  virtual void add_rounded_rect(pointf origin, pointf size, pointf tl, pointf tr, pointf br,
                                pointf bl);
  virtual bool contains(pointf p) = 0;
  virtual void reset() = 0;
  // Finishes the open figure (left open); drawing and measuring call it first.
  virtual void end() = 0;
  virtual void begin_figure(pointf p, bool filled) = 0;
  virtual void move_to(pointf p, bool relative) = 0;
  virtual void line_to(pointf p, bool relative) = 0;
  virtual void hline_to(float x, bool relative);
  virtual void vline_to(float y, bool relative);
  // The elliptic arc from `start` to start + sweep (radians, positive clockwise on screen); the
  // current point is already at the arc's start.
  virtual void arc_by_angles(pointf center, pointf radii, float start, float sweep) = 0;
  virtual void quadratic_to(pointf end, pointf control, bool relative) = 0;
  virtual void cubic_to(pointf end, pointf control1, pointf control2, bool relative) = 0;
  virtual void set_even_odd(bool even_odd) = 0;
  virtual void close() = 0;
  virtual bool no_open_figure() const = 0;
  virtual bool has_open_figure() const { return !no_open_figure(); }
  // The SVG endpoint arc as cubic Bézier segments, for backends without a native arc.
  virtual void svg_arc_to(pointf end, pointf radii, float x_rotation, bool large_arc, bool sweep,
                          bool relative);
  // Inclusive bounds: right and bottom are the outer bounds minus 1.
  virtual rectf bounds() = 0;
  virtual void set_current_point(pointf /*p*/) {}
  virtual pointf current_point() const = 0;
  // A new path combining the two, or null where the backend cannot combine.
  virtual tool::handle<path> combine(int /*mode*/, path* /*other*/) { return nullptr; }

  // Resets the path and adds the figures of SVG path data; coordinates with a "%" or "*" suffix
  // are fractions of the box, "E" counts negative ones from its far edge. Answers whether the
  // path is relative to the box (false when a coordinate could not be read).
  bool from_svg_data(tool::chars data, float box_w, float box_h);

  // The arc tangent to the lines current point → p1 and p1 → p2 (the canvas arcTo construction).
  static void tangent_arc_to(path& p, pointf p1, pointf p2, float radius, bool relative);
};

// Adds the elliptic arc by angles: quarter turns first (at most four), then the remainder.
void arc_to_path(path& p, pointf center, pointf radii, float start, float sweep);

}  // namespace gool
