// html::view::move_caret_in: one caret move inside an element on a laid-out view, undone when it
// fails or lands outside the element.
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/view/view.h"

namespace html {

bool view::move_caret_in(html::element* e, html::bookmark& pos, int kind, gool::geom::point_t<int> pt) {
  if (!e) return false;
  tool::handle<html::element> keep(e);
  if (!e->ldata || !e->ldata->is_valid()) update_layout_now(false);
  const html::bookmark saved = pos;
  bool ok = e->move_caret(this, pos, kind, pt);
  if (ok) ok = pos.node && pos.node->is_inside(e, false);
  if (!ok) pos = saved;
  return ok;
}

}  // namespace html
