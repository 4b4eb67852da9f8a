// html::element_vector_style: an element's style read as the style of a vector image (a path or
// stock image drawn for the element): stroke and fill colours as pixels in the element's colour
// context, the stroke width in pixels for the element's view, the line cap, join and miter limit.
#pragma once

#include <optional>

#include "gool/vector_image.h"

namespace html {

class element;
class style;

class element_vector_style final : public gool::vector_style {
 public:
  // The element may be null (colours then resolve without a context, lengths at the default
  // resolution); both must outlive this object.
  element_vector_style(html::element* e, const html::style& s) : element(e), style(s) {}

  // The style's stroke colour unless it is "none".
  std::optional<gool::argb> stroke_color() const override;
  // The style's `color`.
  gool::argb foreground_color() const override;
  std::optional<gool::argb> fill_color() const override;
  // `stroke-width` in pixels when it has a unit; percentages of the destination size.
  std::optional<float> stroke_width(gool::pointf destination_size) const override;
  std::optional<int> line_cap() const override;
  std::optional<int> line_join() const override;
  // Not set when `stroke-miterlimit` is not given (or not finite).
  std::optional<float> miter_limit() const override;

 private:
  html::element* element;
  const html::style& style;
};

}  // namespace html
