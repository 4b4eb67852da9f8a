// gool::text_layout: standalone formatted text that a surface draws. Layout implements it over a
// detached text block; the surface needs only these four operations of it.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "tool/resource.h"

namespace gool {

class graphics;

class text_layout : public tool::resource_x<text_layout> {
 public:
  // Whether the text block is attached to a view (a detached one cannot be drawn).
  virtual bool has_view() const = 0;
  // Measures the text block when needed; answers whether it has lines.
  virtual bool ensure_layout() = 0;
  // The text colour as the engine's colour word (red, green, blue, 255 - alpha, lowest first).
  virtual void set_text_color(uint64_t color_word) = 0;
  // Paints the block's lines with their top-left corner at the point.
  virtual void draw_content(graphics& g, point at) = 0;
};

}  // namespace gool
