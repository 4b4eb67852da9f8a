// The surface matrix of an element's transform, and drawing under it.
#include "html/paint/element_transform.h"

#include <cmath>

#include "gool/graphics.h"
#include "html/css/style.h"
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

void draw_under_element_transform(html::element* e, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                                  const std::function<void()>& draw) {
  const html::style* s = e && g ? e->used_style(v, nullptr, 1) : nullptr;
  gool::affine m;
  if (!s || !s->transform_list || !element_world_transform(e, v, at, m)) {
    draw();
    return;
  }
  const int depth = g->save();
  if (std::fabs(m.determinant()) > 1e-7f) {
    g->transform_by(m);
    draw();
  }
  g->restore_to(depth);
}

}  // namespace html
