// The width an element's style declares, and what its box adds around it: the sizes a toggle
// takes from its option children, which it shows one at a time.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/layout_pixels.h"

namespace html {

namespace {

// A width that names pixels by itself or through the parent: not auto, a weight or a keyword.
bool declares_width(const html::length_value& w) {
  return w.is_definite() && !layout_px::is_flex(w) && w.unit() != length_value::keyword;
}

int32_t parent_width(html::view* v, html::element* e) {
  html::element* p = e->parent();
  return p ? std::max(0, p->content_box(v, 0).width()) : 0;
}

}  // namespace

int32_t element::declared_width(html::view* v, int32_t height) {
  const html::style& s = block_pass::used(this, v);
  if (!declares_width(s.width)) return 0;
  return std::max(0, layout_px::zero_if_unset(layout_px::width(v, this, s.width, parent_width(v, this), height)));
}

int32_t element::declared_width_extra(html::view* v) {
  const html::style& s = block_pass::used(this, v);
  if (!declares_width(s.width)) return layout_px::not_set;
  int32_t extra = 0;
  for (int side : {0, 2}) {
    extra += std::max(0, layout_px::zero_if_unset(layout_px::width(v, this, s.padding_width(side))));
    extra += std::max(0, layout_px::zero_if_unset(layout_px::width(v, this, s.border_width(side))));
  }
  return extra > 0 ? extra : layout_px::not_set;
}

}  // namespace html
