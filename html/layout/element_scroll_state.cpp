// The element operations over its layout data's scroll and transform state: the scroll
// position, the scroll bars, points into the content and through the transform, the client
// rectangle, and the transform matrix cached in the layout data.
#include <algorithm>
#include <cmath>

#include "html/css/style.h"
#include "html/css/transforms.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/element_scrollbars.h"
#include "html/layout/scrollbar.h"

namespace html {

namespace {

int32_t saturate(double v) {
  if (v >= double(INT32_MAX)) return INT32_MAX;
  if (v <= double(INT32_MIN)) return INT32_MIN;
  return int32_t(v);  // truncated toward zero
}

int32_t add_i32(int32_t a, int32_t b) { return saturate(double(a) + double(b)); }

bool has_transforms(html::element* e, html::view* v) {
  const html::transforms* t = e->style(v, nullptr, 1)->transform_list.ptr();
  return t && !t->items.is_empty();
}

// Maps the point through the matrix; false when the result is not a finite point.
bool map_point(const gool::affine& m, gool::geom::point_t<int>& pt) {
  double x = double(pt.x) * m.m11 + double(pt.y) * m.m21 + m.dx;
  double y = double(pt.x) * m.m12 + double(pt.y) * m.m22 + m.dy;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  pt = {saturate(x), saturate(y)};
  return true;
}

}  // namespace

gool::geom::point_t<int> element_class::scroll_position(html::element* self) const {
  const html::layout_data* d = self->ldata.ptr();
  if (d->is_shared_default()) return {0, 0};
  html::scrollbar* hbar = own_bar(d->hbar);
  html::scrollbar* vbar = own_bar(d->vbar);
  int32_t x = hbar && !(self->flags & flag_hscroll_managed) ? hbar->value() : d->hpos;
  int32_t y = vbar && !(self->flags & flag_vscroll_managed) ? vbar->value() : d->vpos;
  return {add_i32(x, d->content_offset_x), add_i32(y, d->content_offset_y)};
}

// Scrolling is immediate until smooth scrolling is animated.
void element_class::set_scroll_position(html::element* self, html::view* v, gool::geom::point_t<int> pt, bool) const {
  if (self->ldata->is_shared_default()) return;
  element_scroll::set_scroll_pos(v, self, pt, false);
}

bool element_class::has_hscrollbar(html::element* self) const { return self->ldata->hbar != nullptr; }
bool element_class::has_vscrollbar(html::element* self) const { return self->ldata->vbar != nullptr; }

gool::geom::point_t<int> element_class::to_content_point(html::element* self, html::view*,
                                                          gool::geom::point_t<int> pt) const {
  gool::geom::point_t<int> s = self->scroll_position();
  return {saturate(double(pt.x) - s.x), saturate(double(pt.y) - s.y)};
}

bool element_class::transform_point(html::element* self, html::view* v, gool::geom::point_t<int>& pt) const {
  if (self->ldata->is_shared_default() || !has_transforms(self, v)) return true;
  gool::affine m;
  if (!self->transform_matrix(v, m)) return true;
  return map_point(m, pt);
}

bool element_class::untransform_point(html::element* self, html::view* v, gool::geom::point_t<int>& pt) const {
  if (self->ldata->is_shared_default() || !has_transforms(self, v)) return true;
  gool::affine m, inverse;
  if (!self->transform_matrix(v, m)) return true;
  // A singular matrix (scale(0)) maps every point onto a line: no point maps back.
  if (!m.invert(inverse)) return false;
  return map_point(inverse, pt);
}

gool::geom::rect_t<int> element_class::client_rect(html::element* self, html::view* v) const {
  html::layout_data* d = self->ldata.ptr();
  gool::geom::rect_t<int> r{0, 0, add_i32(d->width, -1), add_i32(d->height, -1)};
  html::scrollbar* vbar = own_bar(d->vbar);
  html::scrollbar* hbar = own_bar(d->hbar);
  if (!vbar && !hbar) return r;
  if (!(d->scroll_state & layout_data::scroll_laid_out)) element_scrollbars::layout(v, self);
  // The bars' rectangles are in the element's coordinates: the content box starts the outer
  // border and padding in.
  const int32_t ox = d->outer_border[0] + d->outer_padding[0], oy = d->outer_border[1] + d->outer_padding[1];
  if (vbar && !vbar->is_overlay()) {
    if (enum_value(self->style(v, nullptr, 1)->direction) == 1)
      r.left = add_i32(vbar->get_rect().right, 1 - ox);
    else
      r.right = add_i32(vbar->get_rect().left, -1 - ox);
  }
  if (hbar && !hbar->is_overlay()) r.bottom = add_i32(hbar->get_rect().top, -1 - oy);
  return r;
}

bool element_class::transform_matrix(html::element* self, html::view* v, gool::affine& m) const {
  const html::transforms* list = self->style(v, nullptr, 1)->transform_list.ptr();
  if (!list) return false;
  html::layout_data* d = self->ldata.ptr();
  // Computed anew each time: a matrix kept from before the box had its size would turn the
  // element about the wrong origin.
  m = gool::affine::identity();
  html::transforms::apply(*list, v, self, m);
  if (d && !d->is_shared_default()) {
    if (d->transform)
      d->transform->matrix = m;
    else
      d->transform = new transform_record(m);
  }
  return true;
}

}  // namespace html
