// html::popup: the fields of a popup window and the close of a popup that has no native window.
#include "html/view/popup.h"

#include "html/dom/element.h"
#include "html/layout/element_extents.h"
#include "html/view/view.h"

namespace html {

gool::geom::point_t<int> popup_window_origin(html::view* v, html::element* e) {
  if (!v || !e) return {0, 0};
  const gool::geom::point_t<int> at = e->view_position(v);
  const gool::geom::rect_t<int> shadow = html::shadow_box(v, e, 0);
  return {at.x + shadow.left, at.y + shadow.top};
}

popup::popup() { window_type = WINDOW_TYPE_POPUP; }
popup::~popup() = default;

void popup::set_root(html::element* e) { root_ = e; }
html::element* popup::root() const { return root_.ptr(); }
void popup::set_anchor(html::element* e) { anchor_ = e; }
html::element* popup::anchor() const { return anchor_.ptr(); }
void popup::set_return_focus(html::element* e) { return_focus_ = e; }
html::element* popup::return_focus() const { return return_focus_.ptr(); }

void popup::reposition() {
  tool::handle<html::popup> hold(this);
  if (place) placed_rect = place();
}

void popup::close_window(html::view* owner) {
  tool::handle<html::popup> hold(this);
  if (owner) owner->close_popup_view(this);
}

}  // namespace html
