// The view's hit testing and the pointer's confinement: the element under a view point, the mouse
// capture and the input root. A capture or input root that this view no longer shows confines
// nothing and is cleared when read.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html {

namespace {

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
  set_capture(nullptr);
  if (e && (e->is_document() || !shown_here(this, e))) e = nullptr;
  if (e) update_element_window(e);
  input_root = e;
  html::element* f = focus_element.ptr();
  // A focus outside the new root moves into it (navigation cause 8).
  if (f && e && !f->is_inside(e, false)) set_focus_element(e, 8);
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
