// Path geometries of the drawing layer: figure lists of line, quadratic and cubic Bézier
// segments with a fill mode, written once through open/close like a geometry sink; hit-testing
// and bounds under a transform, flattening, boolean combination of two geometries, and tracing
// into a cairo context. Coordinates that are not finite make every use fail (nothing drawn).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "pal/gfx2d/matrix.h"
#include "tool/resource.h"

namespace pal::gfx2d {

enum class fill_mode : uint8_t { alternate = 0, winding = 1 };
enum class combine_mode : int { union_of = 0, intersect = 1, xor_of = 2, exclude = 3 };

// The flattening tolerance of hit-testing and combination, in device units.
inline constexpr float default_flattening_tolerance = 0.25f;

struct segment {
  enum kind_t : uint8_t { line, quadratic, cubic };
  kind_t kind = line;
  // Control points first, the end point last: line p[0]; quadratic p[0..1]; cubic p[0..2].
  point_2f p[3];
  point_2f end() const { return p[kind]; }
};

struct figure {
  point_2f start;
  bool filled = true;
  bool closed = false;
  std::vector<segment> segments;
};

// A flattened figure: a closed polygon for filling.
using polygon = std::vector<point_2f>;

class path_geometry : public tool::resource_x<path_geometry> {
 public:
  enum state_t : uint8_t { fresh, writing, finished };

  state_t state() const { return state_; }
  // Starts writing; false when the geometry was written before (it stays as it is).
  bool open();
  // Ends the open figure (left open) and finishes the geometry; false when not writing.
  bool close();

  // Writing operations: ignored unless the geometry is open. Segments outside a figure are
  // dropped.
  void set_fill_mode(fill_mode m);
  void begin_figure(point_2f p, bool filled);
  void add_line(point_2f p);
  void add_quadratic(point_2f control, point_2f end);
  void add_bezier(point_2f control1, point_2f control2, point_2f end);
  void end_figure(bool closed);

  // Copies the figures and the fill mode into a geometry that is open for writing.
  void stream(path_geometry& into) const;

  fill_mode mode() const { return mode_; }
  const std::vector<figure>& figures() const { return figures_; }
  size_t figure_count() const { return figures_.size(); }
  bool figure_open() const { return figure_open_; }
  // Every coordinate written so far is finite.
  bool is_finite() const { return finite_; }

  // The filled figures (hollow ones left out) transformed and flattened to the tolerance.
  std::vector<polygon> flatten(const matrix_3x2f& m, float tolerance) const;
  // Whether the point falls inside the fill under the transform, by the fill mode.
  bool fill_contains(point_2f pt, const matrix_3x2f& m,
                     float tolerance = default_flattening_tolerance) const;
  // Tight bounds of every figure under the transform; false (and `out` untouched) without
  // figures or with coordinates that are not finite.
  bool bounds(const matrix_3x2f& m, rect_f& out) const;

  // Emits the figures as cairo's current path, replacing it; for a fill, hollow figures are left
  // out and the fill rule is set from the fill mode. False (and no path) when a coordinate or the
  // context is unusable.
  bool trace(cairo_t* cr, bool for_fill) const;

  // Writes a OP b into `into` (fresh or open) as closed, filled line figures; each side's fill
  // rule comes from its fill mode. False when a coordinate is not finite or out of range.
  static bool combine(const path_geometry& a, const path_geometry& b, combine_mode op,
                      const matrix_3x2f& b_transform, float tolerance, path_geometry& into);

 private:
  figure* open_figure();
  void note(point_2f p) { finite_ = finite_ && finite(p); }

  std::vector<figure> figures_;
  fill_mode mode_ = fill_mode::alternate;
  state_t state_ = fresh;
  bool figure_open_ = false;
  bool finite_ = true;
};

}  // namespace pal::gfx2d
