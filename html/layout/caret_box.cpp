// The caret box of a caret record, and the element's pixels-per-DIP scale its width comes from.
#include "html/layout/caret_box.h"

#include "html/dom/element.h"
#include "html/layout/caret_metrics.h"
#include "html/view/view.h"
#include "tool/mul_div.h"

namespace html {

gool::geom::point_t<float> pixels_per_dip(html::element* e) {
  html::view* v = e ? e->view() : nullptr;
  if (!v) return {1.f, 1.f};
  gool::geom::point_t<int> ppi = v->pixels_per_inch();
  return {float(ppi.x) / 96.f, float(ppi.y) / 96.f};
}

gool::geom::rect_t<int> caret_box(const html::caret_metrics& caret) {
  float x = caret.after ? caret.x_far : caret.x;
  float w = caret.element ? pixels_per_dip(caret.element).x - 1.f : 1.f;
  // A non-finite or huge edge saturates (NaN reads as 0) rather than overflowing the conversion.
  return {tool::trunc_i32(x + 0.5f), caret.top, tool::trunc_i32(x + 0.5f + w), caret.bottom};
}

}  // namespace html
