// The view's hit testing and the pointer's confinement: the element under a view point, the mouse
// capture and the input root. A capture or input root that this view no longer shows confines
// nothing and is cleared when read.
#include <mutex>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/element_extents.h"
#include "html/view/popup.h"
#include "html/view/view.h"

namespace html {

namespace {

// A root being dragged (moving or copying) takes no hits.
constexpr uint64_t state_moving_or_copying = state_bit(22) | state_bit(23);

gool::geom::point_t<int> relative_to(html::view* v, html::element* e, gool::geom::point_t<int> pt) {
  gool::geom::point_t<int> at = e->view_position(v);
  return {pt.x - at.x, pt.y - at.y};
}

// Whether the element is in a tree this view shows: owned by the view, and its chain of parents
// reaches a document without passing a subtree that was taken out (which keeps its view while held).
bool shown_here(html::view* v, html::element* e) {
  if (!v->owns(e)) return false;
  html::element* at = e;
  while (at->is_connected()) {
    html::element* up = at->parent();
    if (!up) break;
    at = up;
  }
  return at->is_document();
}

}  // namespace

html::element* view::element_at(gool::geom::point_t<int> pt) {
  html::document* d = current_document();
  if (!d) return nullptr;
  // Popups, newest first: a popup whose root is gone leaves the list; a root being dragged or no
  // longer shown here is passed over.
  {
    std::lock_guard<std::recursive_mutex> lock(popup_lock);
    for (size_t i = child_popups.size(); i-- > 0;) {
      if (i >= child_popups.size()) continue;
      tool::handle<html::popup> p(child_popups[i]);
      tool::handle<html::element> root(p->root());
      if (!root) {
        child_popups.remove(i);
        continue;
      }
      if ((root->state & state_moving_or_copying) || !owns(root)) continue;
      gool::geom::point_t<int> at = root->view_position(this);
      gool::geom::rect_t<int> box = html::hit_box(this, root, 0);
      gool::geom::point_t<int> rel{pt.x - at.x, pt.y - at.y};
      if (!box.contains(rel)) continue;
      if (html::element* hit = root->element_at(this, rel, true)) return hit;
    }
  }
  // Airborne elements, newest first: the first whose hit box holds the point answers, even with
  // nothing inside it there.
  for (size_t i = airborne.size(); i-- > 0;) {
    airborne_entry a = airborne[i];
    if (!a.element || !a.ctx || a.ctx->hidden || a.element->rare().positioned_ctx != a.ctx.ptr()) continue;
    bool disabled = false;
    for (html::element* up = a.element; up && !disabled; up = up->parent()) disabled = (up->state & state_disabled) != 0;
    if (disabled) continue;
    int32_t index = int32_t(i);
    gool::geom::point_t<int> at = airborne_position(a.element, index);
    gool::geom::point_t<int> rel{pt.x - at.x, pt.y - at.y};
    if (html::hit_box(this, a.element, 0).contains(rel)) return a.element->element_at(this, rel, true);
  }
  html::element* capture = get_capture();
  if (!capture) return d->element_at(this, relative_to(this, d, pt), false);
  // The capture answers for itself where nothing inside it lies under the point.
  if (html::element* hit = capture->element_at(this, relative_to(this, capture, pt), true)) return hit;
  return capture;
}

html::element* view::element_under_cursor() { return element_at(last_mouse_point); }

void view::set_capture(html::element* e) {
  if (e && !shown_here(this, e)) e = nullptr;  // an element the view does not show captures nothing
  capture_element = e;
  capture_strict = false;
  if (!e) recheck_mouse(false);
}

void view::set_capture_strict(html::element* e) {
  set_capture(e);
  capture_strict = true;
}

html::element* view::get_capture() {
  html::element* c = capture_element.ptr();
  if (c && !shown_here(this, c)) {
    capture_element = nullptr;
    capture_strict = false;
    return nullptr;
  }
  return c;
}

html::element* view::release_capture_of(html::element* e) {
  if (e && capture_element.ptr() == e) {
    set_capture(nullptr);
    return nullptr;
  }
  return get_capture();
}

void view::set_input_root(html::element* e) {
  tool::handle<html::view> hold(this);
  tool::handle<html::element> root(e);
  set_capture(nullptr);
  // An element this view does not show confines nothing; the document counts as none.
  if (root && (root->is_document() || !shown_here(this, root))) root = nullptr;
  update_element_window(root);
  input_root = root;
  html::element* f = focus_element.ptr();
  // A focus outside the new root moves to the root's first element in navigation order.
  if (f && root && !f->is_inside(root, false)) focus_next(8);
}

html::element* view::get_input_root() {
  html::element* r = input_root.ptr();
  if (r && !shown_here(this, r)) {
    input_root = nullptr;
    return nullptr;
  }
  return r;
}

}  // namespace html
