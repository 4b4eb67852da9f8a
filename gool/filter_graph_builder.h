// gool::filter_graph_builder: what a painter calls, one operation per CSS filter function, to
// chain effects onto a filter layer's content. Each answers true when the effect was added.
#pragma once

#include "gool/argb.h"

namespace gool {

class filter_graph_builder {
 public:
  virtual ~filter_graph_builder() = default;
  virtual bool blur(float radius) = 0;           // in pixels
  virtual bool brightness(float amount) = 0;     // 1 = unchanged
  virtual bool contrast(float amount) = 0;       // 1 = unchanged
  virtual bool grayscale(float amount) = 0;      // 0 = unchanged, 1 = fully grey
  virtual bool hue_rotate(float angle) = 0;      // radians
  virtual bool invert() = 0;
  virtual bool opacity(float amount) = 0;        // 1 = unchanged
  virtual bool saturate(float amount) = 0;       // 1 = unchanged
  virtual bool sepia(float amount) = 0;
  // Offsets and blur in pixels; colour ARGB.
  virtual bool drop_shadow(float dx, float dy, float blur, float spread, argb color) = 0;
};

}  // namespace gool
