// pal::gfx2d::stroke_style: how lines are stroked — caps at the ends and on dashes, the join and
// its miter limit, and the dash pattern, whose lengths and offset count in stroke widths.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gfx2d {

enum class cap_style : uint8_t { flat = 0, square = 1, round = 2, triangle = 3 };
enum class line_join : uint8_t { miter = 0, bevel = 1, round = 2, miter_or_bevel = 3 };
enum class dash_style : uint8_t { solid = 0, dash = 1, dot = 2, dash_dot = 3, dash_dot_dot = 4,
                                  custom = 5 };

struct stroke_style_properties {
  cap_style start_cap = cap_style::flat, end_cap = cap_style::flat, dash_cap = cap_style::flat;
  line_join join = line_join::miter;
  float miter_limit = 10;
  dash_style dash = dash_style::solid;
  float dash_offset = 0;
};

class stroke_style : public tool::resource_x<stroke_style> {
 public:
  // Null for a value out of range, a limit or offset that is not finite, and for a custom style
  // whose dashes are missing, negative, not finite or all zero.
  static tool::handle<stroke_style> create(const stroke_style_properties& props,
                                           const float* dashes, int count);

  const stroke_style_properties& properties() const { return props; }
  const std::vector<float>& dashes() const { return custom; }

  // Sets width, caps, join, miter limit and dashes on the context for a stroke of that width.
  void apply(cairo_t* cr, float width) const;

 private:
  stroke_style_properties props;
  std::vector<float> custom;
};

// The default stroke: flat caps, miter joins with limit 10, solid.
void apply_default_stroke(cairo_t* cr, float width);

}  // namespace pal::gfx2d
