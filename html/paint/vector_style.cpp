// An element's style as the style of a vector image.
#include "html/paint/vector_style.h"

#include <cmath>

#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html {

namespace {

// A layout-sized integer base from a destination extent (NaN and negatives give 0).
int32_t base_of(float v) {
  if (!(v > 0)) return 0;
  return v >= 33554431.0f ? 33554431 : int32_t(v);
}

}  // namespace

std::optional<gool::argb> element_vector_style::stroke_color() const {
  if (!style.stroke_color.is_set()) return std::nullopt;
  return style.stroke_color.to_pixel(element);
}

gool::argb element_vector_style::foreground_color() const { return style.color.to_pixel(element); }

std::optional<gool::argb> element_vector_style::fill_color() const {
  if (!style.fill_color.is_set()) return std::nullopt;
  return style.fill_color.to_pixel(element);
}

std::optional<float> element_vector_style::stroke_width(gool::pointf destination_size) const {
  if (!style.stroke_width.is_set()) return std::nullopt;
  html::view* v = element ? element->view() : nullptr;
  pixels px(v, element, style.stroke_width, base_of(destination_size.x), base_of(destination_size.y));
  const float w = px.width_pixels();
  return std::isfinite(w) ? w : 0.0f;
}

std::optional<int> element_vector_style::line_cap() const {
  if (!is_set(style.stroke_linecap)) return std::nullopt;
  return style.stroke_linecap;
}

std::optional<int> element_vector_style::line_join() const {
  if (!is_set(style.stroke_linejoin)) return std::nullopt;
  return style.stroke_linejoin;
}

std::optional<float> element_vector_style::miter_limit() const {
  if (!std::isfinite(style.stroke_miterlimit)) return std::nullopt;
  return style.stroke_miterlimit;
}

}  // namespace html
