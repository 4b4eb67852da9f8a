// Stroke and fill set-up of vector images from an element's style.
#include "gool/vector_image.h"

#include "gool/brush.h"
#include "gool/graphics.h"
#include "tool/handle.h"

namespace gool {

namespace {

argb scale_alpha(argb c, uint8_t opacity) {
  return (c & 0x00FFFFFFu) | argb(pixel_alpha(c) * opacity / 255) << 24;
}

}  // namespace

float draw_vector_image(graphics& g, const vector_style& style, pointf destination_size,
                        bool filled, uint8_t opacity, float factor) {
  argb stroke = style.stroke_color().value_or(style.foreground_color());
  argb fill = style.fill_color().value_or(filled ? stroke : argb(0));
  if (opacity != 255) {
    stroke = scale_alpha(stroke, opacity);
    fill = scale_alpha(fill, opacity);
  }
  float width = filled ? 0.0f : 1.0f;
  if (auto w = style.stroke_width(destination_size)) width = *w * factor;
  if (width > 0) {
    tool::handle<solid_brush> b(new solid_brush(stroke));
    g.set_stroke(b, width, style.line_cap().value_or(0), style.line_join().value_or(0),
                 style.miter_limit().value_or(4.0f));
  }
  if (pixel_alpha(fill) != 0) {
    tool::handle<solid_brush> b(new solid_brush(fill));
    g.set_fill_brush(b);
  }
  return width;
}

}  // namespace gool
