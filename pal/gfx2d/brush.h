// Brushes of the drawing layer: one colour, linear and radial gradients over a stop collection
// (clamped ends), and bitmap brushes that repeat or pad a device bitmap. A brush maps brush space
// to the user space of the primitive through its own transform. Gradient and bitmap brushes share
// their cairo pattern between copies: a copy is a cheap hand-out with a transform of its own.
#pragma once

#include <cairo.h>

#include <vector>

#include "pal/gfx2d/bitmap.h"
#include "pal/gfx2d/matrix.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gfx2d {

// Straight-alpha colour channels from 0 to 1.
struct color_f {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const color_f&) const = default;
};

struct gradient_stop {
  float position = 0;
  color_f color;
};

enum class extend_mode : uint8_t { clamp, wrap, mirror };
// The device's interpolation modes; cubic, multi-sample and anisotropic draw as good filtering,
// and so does high-quality cubic where the drawing cannot resample the image itself.
enum class interpolation : uint8_t {
  nearest = 0, linear = 1, cubic = 2, multi_sample_linear = 3, anisotropic = 4,
  high_quality_cubic = 5
};

cairo_filter_t cairo_filter_of(interpolation mode);

class gradient_stop_collection : public tool::resource_x<gradient_stop_collection> {
 public:
  // Null when a position or channel is not finite.
  static tool::handle<gradient_stop_collection> create(const gradient_stop* stops, int count,
                                                       extend_mode extend);
  const std::vector<gradient_stop>& stops() const { return list; }
  extend_mode extend() const { return ext; }
  void add_to(cairo_pattern_t* p) const;

 private:
  std::vector<gradient_stop> list;
  extend_mode ext = extend_mode::clamp;
};

class brush : public tool::resource_x<brush> {
 public:
  ~brush() override;

  matrix_3x2f transform() const { return xform; }
  void set_transform(const matrix_3x2f& m) { xform = m; }

  // The cairo source for a primitive drawn under the context's current matrix: false (source
  // unchanged) when the brush cannot paint, e.g. under a transform that cannot be inverted.
  virtual bool set_source(cairo_t* cr) const;
  // The pattern with its matrix for the context's user space, or null; the caller destroys it.
  virtual cairo_pattern_t* pattern_for_user_space() const;
  // A new brush painting the same way with the same transform.
  virtual tool::handle<brush> copy() const = 0;

 protected:
  // The pattern in brush space (shared by copies) and the map from brush space to pattern space.
  cairo_pattern_t* shared = nullptr;
  cairo_matrix_t local;  // brush space → pattern space
  matrix_3x2f xform;
  void share(const brush& o);
};

class solid_color_brush : public brush {
 public:
  explicit solid_color_brush(color_f c) : color(c) {}
  color_f color;
  bool set_source(cairo_t* cr) const override;
  cairo_pattern_t* pattern_for_user_space() const override;
  tool::handle<brush> copy() const override;
};

class linear_gradient_brush : public brush {
 public:
  // Null without stops or with points that are not finite.
  static tool::handle<linear_gradient_brush> create(point_2f start, point_2f end,
                                                    const gradient_stop_collection* stops);
  tool::handle<brush> copy() const override;
};

class radial_gradient_brush : public brush {
 public:
  // The ellipse of radii (rx, ry) about the centre, the gradient's origin at centre + offset.
  static tool::handle<radial_gradient_brush> create(point_2f center, point_2f origin_offset,
                                                    float rx, float ry,
                                                    const gradient_stop_collection* stops);
  tool::handle<brush> copy() const override;
};

struct bitmap_brush_properties {
  extend_mode extend_x = extend_mode::clamp, extend_y = extend_mode::clamp;
  interpolation mode = interpolation::linear;
};

class bitmap_brush : public brush {
 public:
  static tool::handle<bitmap_brush> create(bitmap* b, const bitmap_brush_properties& props);
  tool::handle<brush> copy() const override;
  bitmap* source() const { return bmp; }

 private:
  tool::handle<bitmap> bmp;
};

}  // namespace pal::gfx2d
