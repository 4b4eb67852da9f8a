// The selection mark's square and the validity of a selection's ends.
#include "html/layout/selection_mark.h"

#include <algorithm>

#include "html/css/length_value.h"
#include "html/dom/element.h"
#include "html/layout/layout_pixels.h"

namespace html {

namespace {

bool placed(const html::bookmark& b) { return b.node && b.pos != html::bookmark::unset && b.node->parent(); }

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

bool selection_is_valid(const html::bookmark& caret, const html::bookmark& anchor) {
  return placed(caret) || placed(anchor);
}

gool::geom::rect_t<int> selection_mark_box(html::view* v, html::element* e, gool::geom::point_t<int> at,
                                           const html::bookmark& caret, const html::bookmark& anchor, int kind) {
  if (kind != 1 || !selection_is_valid(caret, anchor) || caret.node.ptr() != static_cast<html::node*>(e))
    return {0, 0, -1, -1};
  int32_t side = layout_px::zero_if_unset(layout_px::width(v, e, length_value(1000, length_value::em)));
  if (side <= 0) return {0, 0, -1, -1};
  gool::geom::rect_t<int> border = e->border_box(v, 0);
  // At the end: after the element's content, or at an index past its last child.
  int children = e->child_count();
  bool at_end = caret.after || (children > 0 && caret.pos >= children);
  int64_t left = int64_t(border.left) + at.x;
  int64_t top = at_end ? int64_t(border.bottom) - (side - 1) : int64_t(border.top);
  top += at.y;
  return {clamp32(left), clamp32(top), clamp32(left + side - 1), clamp32(top + side - 1)};
}

}  // namespace html
