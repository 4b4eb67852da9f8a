// pal::gdiplus brushes and pens: stand in for GDI+ solid, line-gradient, path-gradient (of an
// ellipse) and texture brushes and for pens. A brush gives the cairo source for drawing in world
// space; a pen sets cairo's stroke from GDI+'s rules (dash lengths in pen widths, flat dash caps).
#pragma once

#include <cairo.h>

#include <vector>

#include "pal/gdiplus/bitmap.h"
#include "pal/gdiplus/types.h"
#include "pal/gfx2d/matrix.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gdiplus {

struct blend_entry {
  argb color = 0;
  float position = 0;
};

class brush : public tool::resource_x<brush> {
 public:
  // The pattern for the world space of a primitive (the caller destroys it); null when the brush
  // cannot paint.
  virtual cairo_pattern_t* pattern() const = 0;
  status last = status::ok;
};

class solid_brush : public brush {
 public:
  explicit solid_brush(argb c) : color(c) {}
  cairo_pattern_t* pattern() const override;
  argb color;
};

class line_brush : public brush {
 public:
  // Two colours from start to end, repeating beyond them.
  line_brush(point_f start, point_f end, argb c1, argb c2);
  cairo_pattern_t* pattern() const override;
  // Positions from 0 to 1 in order, the first 0 and the last 1.
  status set_preset_blend(const blend_entry* entries, int count);
  // Line brushes tile; a clamp is refused (invalid parameter) as GDI+ refuses it.
  status set_wrap_mode(wrap_mode m);
  status multiply_transform(const gfx2d::matrix_3x2f& m, matrix_order order);
  point_f start, end;
  std::vector<blend_entry> blend;
  wrap_mode wrap = wrap_mode::tile;
  gfx2d::matrix_3x2f transform;
};

// The gradient of an ellipse path: from the centre point's colour to the boundary's.
class path_gradient_brush : public brush {
 public:
  explicit path_gradient_brush(rect_f ellipse_box);
  cairo_pattern_t* pattern() const override;
  // Position 0 is the boundary, 1 the centre.
  status set_preset_blend(const blend_entry* entries, int count);
  status set_wrap_mode(wrap_mode m);
  status set_center_point(point_f p);
  status set_transform(const gfx2d::matrix_3x2f& m);
  rect_f box;
  point_f center;
  std::vector<blend_entry> blend;
  wrap_mode wrap = wrap_mode::clamp;
  gfx2d::matrix_3x2f transform;
};

class texture_brush : public brush {
 public:
  texture_brush(bitmap* b, wrap_mode m) : bmp(b), wrap(m) {}
  cairo_pattern_t* pattern() const override;
  tool::handle<bitmap> bmp;
  wrap_mode wrap;
  gfx2d::matrix_3x2f transform;
};

class pen : public tool::resource_x<pen> {
 public:
  pen(brush* b, float w) : fill(b), width(w) {}
  status set_start_cap(line_cap c);
  status set_end_cap(line_cap c);
  status set_line_join(line_join j);
  status set_miter_limit(float limit);
  status set_dash_style(dash_style s);
  // Lengths in pen widths, each above 0.
  status set_dash_array(const float* lengths, int count);
  status set_dash_offset(float offset);
  // Sets the stroke on the context; false when the pen cannot draw.
  bool apply(cairo_t* cr) const;

  tool::handle<brush> fill;
  float width;
  line_cap start_cap = line_cap::flat, end_cap = line_cap::flat;
  line_join join = line_join::miter;
  float miter_limit = 10;
  dash_style dash = dash_style::solid;
  std::vector<float> dashes;
  float dash_offset = 0;
  status last = status::ok;
};

}  // namespace pal::gdiplus
