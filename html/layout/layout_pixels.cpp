// Style lengths as layout pixels (rounding, the i32 test and the length clamp).
#include "html/layout/layout_pixels.h"

#include <cmath>

#include "html/css/pixels.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html::layout_px {

int32_t from_float(float px) {
  if (std::isnan(px)) return not_set;
  double rounded = std::round(double(px));  // halves away from zero
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return not_set;
  if (rounded > max_length) return max_length;
  if (rounded < -max_length) return -max_length;
  return int32_t(rounded);
}

int32_t width(html::view* v, html::element* e, const length_value& l, int32_t width_base, int32_t height_base) {
  html::pixels p(v, e, l, width_base, height_base);
  return from_float(p.width_pixels());
}

int32_t height(html::view* v, html::element* e, const length_value& l, int32_t width_base, int32_t height_base) {
  html::pixels p(v, e, l, width_base, height_base);
  return from_float(p.height_pixels());
}

}  // namespace html::layout_px
