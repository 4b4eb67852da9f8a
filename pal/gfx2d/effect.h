// Effect graphs of the drawing layer: each effect takes its inputs from other effects or from the
// graph's source image (a null input) and renders its output on the CPU when asked for it.
#pragma once

#include <map>
#include <vector>

#include "pal/gfx2d/effects.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gfx2d {

class effect : public tool::resource_x<effect> {
 public:
  enum kind_t : uint8_t {
    gaussian_blur_effect,  // std_deviation, hard border
    color_matrix_effect,   // matrix
    hue_rotation_effect,   // angle in degrees
    saturation_effect,     // amount
    shadow_effect,         // std_deviation, color
    affine_effect,         // transform
    composite_effect,      // source-over: input 1 drawn over input 0
  };

  explicit effect(kind_t k) : kind(k), inputs(k == composite_effect ? 2 : 1) {}

  int input_count() const { return int(inputs.size()); }
  // Null means the source image; false for an index out of range.
  bool set_input(int index, effect* e);

  // Renders the output for that source image; effects shared by several inputs run once.
  pixel_image output(const pixel_image& source) const;

  const kind_t kind;
  float std_deviation = 3;
  float angle = 0;
  float amount = 1;
  color_matrix_5x4 matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  float color[4] = {0, 0, 0, 1};  // straight red, green, blue, alpha
  matrix_3x2f transform;

 private:
  using memo = std::map<const effect*, pixel_image>;
  const pixel_image& render(const pixel_image& source, memo& done) const;

  std::vector<tool::handle<effect>> inputs;
};

}  // namespace pal::gfx2d
