// Brushes: how an area or a line is painted — one colour, or a linear or radial gradient. A surface
// takes a brush by handing itself to it (apply_fill, apply_stroke); the kind, hash and equality
// serve the backends' caches of device gradient brushes.
#pragma once

#include <cmath>
#include <cstdint>

#include "gool/affine.h"
#include "gool/argb.h"
#include "gool/geom.h"
#include "tool/array.h"
#include "tool/resource.h"

namespace gool {

class graphics;

class brush : public tool::resource_x<brush> {
 public:
  enum brush_kind : int32_t { gradient_kind = 0, solid_kind = 1, linear_kind = 2, radial_kind = 3 };

  // One type identity for every brush class.
  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override { return t == tag() ? this : nullptr; }

  virtual int32_t kind() const = 0;
  virtual uint32_t hash() const = 0;
  virtual void apply_fill(graphics& g) const = 0;
  virtual void apply_stroke(graphics& g) const = 0;
  virtual affine transform() const { return affine::identity(); }
  virtual void set_transform(const affine& /*m*/) {}
  virtual bool is_gradient() const { return false; }
};

class solid_brush : public brush {
 public:
  explicit solid_brush(argb c = 0) : color(c) {}

  argb color;  // straight alpha

  int32_t kind() const override { return solid_kind; }
  uint32_t hash() const override { return solid_kind; }
  void apply_fill(graphics& g) const override;
  void apply_stroke(graphics& g) const override;
};

struct color_stop {
  static constexpr float unset = INFINITY;

  argb color = 0xFF000000;  // straight alpha; a stop made by growing the array is opaque black
  float position = unset;   // 0 to 1

  // The position with unset read as 0, as equality and hashing take it.
  float effective_position() const { return position == unset ? 0.0f : position; }
};

// The common part of the gradients. Used alone it has kind 0 and paints nothing.
class gradient_brush : public brush {
 public:
  affine matrix;
  tool::array<color_stop> stops;

  void add_stop(argb color, float position) { stops.push(color_stop{color, position}); }
  // Gives every stop a position: a first unset one 0, a last unset one 1 (a single stop 1), runs
  // of unset ones evenly between their set neighbours; a position below the one before is raised
  // to it.
  static void spread_stops(tool::array<color_stop>& stops);

  int32_t kind() const override { return gradient_kind; }
  uint32_t hash() const override { return gradient_kind; }
  void apply_fill(graphics& g) const override;
  void apply_stroke(graphics& g) const override;
  affine transform() const override { return matrix; }
  void set_transform(const affine& m) override { matrix = m; }
  bool is_gradient() const override { return true; }

 protected:
  // Same kind and the same stops (from the last to the first; an unset position counts as 0).
  bool stops_equal(const brush& other) const;
  // The hash of the stops, the kind and the given geometry floats, computed once and kept.
  uint32_t cached_hash(const float* geometry, int count) const;

 private:
  mutable int32_t hash_value = -1;  // -1: not computed yet
};

class linear_brush : public gradient_brush {
 public:
  pointf start, end;

  int32_t kind() const override { return linear_kind; }
  uint32_t hash() const override;
  void apply_fill(graphics& g) const override;
  void apply_stroke(graphics& g) const override;
  // Same geometry and stops; the transform is not compared.
  bool equals(const brush& other) const;
};

class radial_brush : public gradient_brush {
 public:
  pointf center, radii;
  pointf origin_offset;  // of the gradient origin from the centre; (0, 0) for the engine's brushes

  int32_t kind() const override { return radial_kind; }
  uint32_t hash() const override;
  void apply_fill(graphics& g) const override;
  void apply_stroke(graphics& g) const override;
  // Same geometry and stops; the transform is not compared.
  bool equals(const brush& other) const;
};

}  // namespace gool
