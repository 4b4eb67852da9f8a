// gool::draw_vector_image: sets a surface's stroke and fill for drawing a vector image (a stock
// glyph, a path image) from the colours and stroke settings of an element's style, read through
// gool::vector_style.
#pragma once

#include <cstdint>
#include <optional>

#include "gool/argb.h"
#include "gool/geom.h"

namespace gool {

class graphics;

// The style fields a vector image reads. Colours are surface ARGB words; nullopt means "not set".
class vector_style {
 public:
  virtual std::optional<argb> stroke_color() const = 0;
  virtual argb foreground_color() const = 0;
  virtual std::optional<argb> fill_color() const = 0;
  // The stroke width in pixels, lengths relative to the destination size; nullopt when unset.
  virtual std::optional<float> stroke_width(pointf destination_size) const = 0;
  virtual std::optional<int> line_cap() const = 0;
  virtual std::optional<int> line_join() const = 0;
  virtual std::optional<float> miter_limit() const = 0;

 protected:
  ~vector_style() = default;
};

// Black lines and no fill, nothing else set: the style of a vector image drawn without an
// element.
class plain_vector_style : public vector_style {
 public:
  std::optional<argb> stroke_color() const override { return std::nullopt; }
  argb foreground_color() const override { return 0xFF000000u; }
  std::optional<argb> fill_color() const override { return std::nullopt; }
  std::optional<float> stroke_width(pointf) const override { return std::nullopt; }
  std::optional<int> line_cap() const override { return std::nullopt; }
  std::optional<int> line_join() const override { return std::nullopt; }
  std::optional<float> miter_limit() const override { return std::nullopt; }
};

// Sets the stroke (when its width is above 0) and the fill (when its colour is not transparent)
// and answers the stroke width. The stroke colour is the style's, else its foreground colour;
// the fill is the style's, else the stroke colour for a filled drawing, else none. An opacity
// other than 255 scales both alphas. Without a width in the style a filled drawing gets 0 and
// an outlined one 1.
float draw_vector_image(graphics& g, const vector_style& style, pointf destination_size,
                        bool filled, uint8_t opacity, float factor);

}  // namespace gool
