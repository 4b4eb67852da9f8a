// d2d::d2d_filter_graph_builder: chains platform effects for a filter layer, each new effect
// taking the previous one's output (or the layer's content at first) as its input.
#pragma once

#include "gool/filter_graph_builder.h"
#include "pal/gfx2d/effect.h"
#include "tool/handle.h"

namespace d2d {

class d2d_filter_graph_builder : public gool::filter_graph_builder {
 public:
  bool blur(float radius) override;
  // The colour channels scaled by the amount.
  bool brightness(float amount) override;
  bool contrast(float amount) override;
  bool grayscale(float amount) override;
  bool hue_rotate(float angle) override;
  bool invert() override;
  bool opacity(float amount) override;
  bool saturate(float amount) override;
  // Always fully applied.
  bool sepia(float amount) override;
  // The spread is not used.
  bool drop_shadow(float dx, float dy, float blur, float spread, gool::argb color) override;

  // The last effect added; null while none was (the content itself).
  tool::handle<pal::gfx2d::effect> tail;

 private:
  // Appends the effect after the tail.
  bool append(pal::gfx2d::effect* e);
  bool color_matrix(const pal::gfx2d::color_matrix_5x4& m);
};

}  // namespace d2d
