// html::gradient: the colour stops and geometry of a linear or radial gradient held by a style's
// image layer, with its comparison, hash, copy and the in-between gradient of a transition.
// Gradients are immutable once read and shared by handle; the null gradient stands for none.
#pragma once

#include <cstdint>

#include "html/css/color_value.h"
#include "html/css/length_value.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/value.h"

namespace gool {
class color_name_resolver;
}

namespace html {

class length_view;
class length_element;

// What resolves lengths and colours while two values are interpolated; any part may be null.
struct interpolation_context {
  length_view* view = nullptr;
  length_element* element = nullptr;
  gool::color_name_resolver* colors = nullptr;
};

// The two lengths of a gradient point or radius.
struct length_pair {
  length_value x;
  length_value y;
};

class gradient : public tool::resource {
 public:
  // A stop position not given yet.
  static constexpr float unset_position = __builtin_inff();
  struct stop {
    gool::color_v color{gool::color_v::none};
    float position = unset_position;
  };
  enum kind_code : int { null_kind = 0, linear_kind = 1, radial_kind = 2 };

  tool::array<stop> stops;

  // Appends a stop; +infinity when it has no position.
  void add_stop(float position, uint64_t color_word);
  // Appends a copy of the stop and answers its index.
  static int add_stop_at(tool::array<stop>& to, const stop& s);

  virtual int kind() const = 0;
  virtual uint32_t hash() const;
  // Same kind and stop count; each geometry part given in both or in neither.
  virtual bool is_compatible(const gradient& other) const;
  // No stops, or a stop whose colour (resolved without an element) is not opaque.
  virtual bool is_transparent() const;
  // Same kind, stops and geometry; an unset position or angle compares as 0.
  virtual bool equals(const gradient& other) const;
  bool differs(const gradient& other) const { return !equals(other); }
  virtual tool::handle<gradient> clone() const = 0;
  // A call value named after the kind, without arguments; the null gradient gives undefined.
  virtual tool::value to_value() const = 0;

  // The stops between `from` and `to` at `progress` (the result keeps its own stop count), then
  // the missing positions filled in.
  void interpolate_stops(const interpolation_context& ctx, const gradient& from, const gradient& to,
                         double progress);
  // Fills in positions not given: the first stop 0, the last 1, runs between spread evenly, and
  // no position below an earlier one.
  void fill_positions();

  static bool same(const gradient* a, const gradient* b);
  // Both exist, of one kind, with as many stops: a transition can go from one to the other.
  static bool same_kind_and_stops(const gradient* a, const gradient* b) {
    return a && b && a->kind() == b->kind() && a->stops.size() == b->stops.size();
  }

 protected:
  bool stops_equal(const gradient& o) const;
  uint32_t stops_hash() const;
};

class linear_gradient final : public gradient {
 public:
  length_pair start;
  length_pair end;
  float angle = unset_position;  // radians

  tool::chars type_name() const override { return tool::chars("linear_gradient"); }
  int kind() const override { return linear_kind; }
  uint32_t hash() const override;
  bool is_compatible(const gradient& other) const override;
  bool equals(const gradient& other) const override;
  tool::handle<gradient> clone() const override;
  tool::value to_value() const override;

  // Stops, the four lengths, and the angle (unset when from's is unset).
  void interpolate(const interpolation_context& ctx, const linear_gradient& from, const linear_gradient& to,
                   double progress);
};

class radial_gradient final : public gradient {
 public:
  enum : int32_t { shape_explicit = 0, shape_circle = 1, shape_ellipse = 2 };
  enum : int32_t { closest_side = 0, closest_corner = 1, farthest_side = 2, farthest_corner = 3 };
  int32_t shape = shape_ellipse;
  int32_t size = farthest_corner;
  length_pair center;
  length_pair radius;
  length_pair third;  // no reader sets it; interpolated with the others

  tool::chars type_name() const override { return tool::chars("radial_gradient"); }
  int kind() const override { return radial_kind; }
  uint32_t hash() const override;
  bool is_compatible(const gradient& other) const override;
  bool equals(const gradient& other) const override;
  tool::handle<gradient> clone() const override;
  tool::value to_value() const override;

  // Stops and the six lengths; shape and size stay as this gradient holds them.
  void interpolate(const interpolation_context& ctx, const radial_gradient& from, const radial_gradient& to,
                   double progress);
};

class null_gradient final : public gradient {
 public:
  tool::chars type_name() const override { return tool::chars("null_gradient"); }
  int kind() const override { return null_kind; }
  tool::handle<gradient> clone() const override;
  tool::value to_value() const override { return tool::value(); }

  // The one shared instance, made on first use and kept until exit.
  static null_gradient* instance();
};

}  // namespace html
