// The outline pass: an element's outline and its stage-2 pseudo-elements, drawn after the content
// of the nearest clipping container, and the walk over the children whose outlines that container
// collects (in flow, shown, not clipping themselves), under each element's own transform.
#include <algorithm>

#include "gool/graphics.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/paint/borders.h"
#include "html/paint/element_transform.h"
#include "html/paint/layer_bounds.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;

int32_t sat(int64_t x) { return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); }

bool clips(const html::style& s) { return std::max(enum_value(s.overflow_x), enum_value(s.overflow_y)) >= 1; }

bool has_outline(const html::style& s) { return is_set(s.outline_style) && s.outline_style != border_none; }

// Nothing below an element without layout data of its own or with the null layout was painted.
bool painted_box(html::element* e) {
  html::layout_data* d = e->ldata.ptr();
  return d && !d->is_shared_default() && e->layout_kind() != kind_null;
}

// Children the pass leaves alone: not shown, hidden, fully transparent, out of flow (their positioning container
// draws their outlines) or in the popup state; floats, whose float context draws theirs.
bool skipped(html::view* v, html::element* c) {
  if (c->state & state_popup) return true;
  const html::style* s = c->current_style();
  if (!s) return true;
  if (!is_set(s->display) || s->display == display_none) return true;
  if (is_set(s->visibility) && s->visibility != visibility_visible) return true;
  if ((s->opacity_value() & 0xFF) == 0) return true;  // invisible with its subtree
  if (c->is_out_of_flow(v) || c->rare().positioned_ctx) return true;
  return c->float_side(v) != 0;
}

void outlines_at(html::element* self, html::view* v, gool::graphics* g, point at, bool descend, bool own,
                 const html::style& s) {
  if (own && has_outline(s)) self->draw_outline(v, g, at);
  if (!descend) return;
  point origin = at;
  if (!clips(s)) {
    // Where the children are placed: the content pass's origin.
    const gool::geom::rect_t<int> client = self->client_rect(v);
    const point scroll = self->scroll_position();
    origin = {sat(int64_t(at.x) - scroll.x + client.left), sat(int64_t(at.y) - scroll.y + client.top)};
  }
  for (int i = 0, n = self->child_count(); i < n; ++i) {
    html::node* node = self->child(i);
    if (!node || !node->is_element()) continue;
    html::element* c = static_cast<html::element*>(node);
    if (!painted_box(c) || skipped(v, c)) continue;
    const html::style* cs = c->current_style();
    const point p = c->position();
    c->paint_outlines(v, g, {sat(int64_t(origin.x) + p.x), sat(int64_t(origin.y) + p.y)}, !clips(*cs), true, true);
  }
}

}  // namespace

void element_class::paint_outlines(html::element* self, html::view* v, gool::graphics* g, point at, bool descend,
                                   bool own, bool with_transform) const {
  if (!self || !g) return;
  tool::handle<html::style> s(self->used_style(v, nullptr, 1));
  if (!s) return;
  // A layered element drew its subtree's outlines inside its layer.
  if (own && paints_in_layer(v, *s)) descend = false;
  if (with_transform)
    draw_under_element_transform(self, v, g, at, [&] { outlines_at(self, v, g, at, descend, own, *s); });
  else
    outlines_at(self, v, g, at, descend, own, *s);
}

void element_class::draw_outline(html::element* self, html::view* v, gool::graphics* g, point at) const {
  const html::style* s = self->used_style(v, nullptr, 1);
  if (!s || !g) return;
  if (has_outline(*s)) {
    // A popup's outline belongs to its own window.
    if ((self->state & state_popup) && v && g->painted_root && g->painted_root == v->root_element.ptr()) return;
    const gool::geom::rect_t<int> b = self->border_box(v, 0);
    html::draw_outline(*s, v, g,
                       {sat(int64_t(b.left) + at.x), sat(int64_t(b.top) + at.y), sat(int64_t(b.right) + at.x),
                        sat(int64_t(b.bottom) + at.y)},
                       self);
  }
  self->draw_pseudo_parts(v, g, at, 2);
}

}  // namespace html
