// The surface matrix of an element's transform.
#include "html/paint/element_transform.h"

#include "html/dom/element.h"
#include "html/dom/layout_data.h"

namespace html {

bool element_world_transform(html::element* e, html::view* v, gool::geom::point_t<int> at, gool::affine& out) {
  // The matrix about the transform origin, relative to the border box's top-left corner.
  gool::affine m = gool::affine::identity();
  if (!e || !e->transform_matrix(v, m)) return false;
  float bx = float(at.x), by = float(at.y);
  if (html::layout_data* d = e->ldata.ptr()) {
    bx -= float(d->outer_padding[0]) + float(d->outer_border[0]);
    by -= float(d->outer_padding[1]) + float(d->outer_border[1]);
  }
  out = gool::affine::translation(-bx, -by);
  out.multiply(m).multiply(gool::affine::translation(bx, by));
  return true;
}

}  // namespace html
