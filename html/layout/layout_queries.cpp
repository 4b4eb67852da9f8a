// Element queries that walk up the containers: the nearest element that clips or scrolls (the
// scroll container) and whether the margin box fits the client area of every ancestor up to
// the first airborn one.
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"

namespace html {

namespace {

// The element that contains this one: a positioned element's positioning container, else the
// layout parent.
html::element* containing_element(html::view* v, html::element* e) {
  if (e->is_positioned(v) || e->is_popup()) {
    html::element* c = e->positioning_container(v);
    if (c && c != e) return c;
  }
  return e->owner_or_parent();
}

bool is_root(html::element* e) { return !e->parent() || (e->state & state_popup); }

bool clips_or_scrolls(html::view* v, html::element* e) {
  const html::style& s = *e->style(v, nullptr, 1);
  return enum_value(s.overflow_x) > 0 || enum_value(s.overflow_y) > 0;
}

}  // namespace

html::element* element_class::scroll_container(html::element* self, html::view* v, bool include_self) const {
  for (html::element* at = include_self ? self : containing_element(v, self); at; at = containing_element(v, at))
    if (clips_or_scrolls(v, at) || is_root(at)) return at;
  html::element* root = self;
  while (root->parent()) root = root->parent();
  return root;
}

bool element_class::fits_in_ancestors(html::element* self, html::view* v) const {
  gool::geom::rect_t<int> m = self->margin_box(v, 0);
  int64_t w = int64_t(m.right) - m.left + 1, h = int64_t(m.bottom) - m.top + 1;
  for (html::element* at = self->parent(); at; at = at->parent()) {
    gool::geom::rect_t<int> c = at->client_rect(v);
    if (int64_t(c.right) - c.left + 1 < w || int64_t(c.bottom) - c.top + 1 < h) return false;
    if (at->rare().positioned_ctx) break;  // the first airborn ancestor is the last one asked
  }
  return true;
}

}  // namespace html
