// Drawing of a block's children: the positioned children's lower layer, the normal-flow children
// (found by bisection and cut at the paint area when the surface is untransformed), the outlines
// they deferred, the upper layer, all inside the clip box `clip-box` picks.
#include "html/layout/block_drawing.h"

#include <algorithm>
#include <cmath>

#include "gool/clip_guard.h"
#include "gool/graphics.h"
#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_child_search.h"
#include "html/layout/caret_metrics.h"
#include "html/layout/deferred_outlines.h"
#include "html/layout/element_extents.h"
#include "html/layout/positioned_list.h"
#include "html/layout/view_selection.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
point add(point a, point b) { return {clamp32(int64_t(a.x) + b.x), clamp32(int64_t(a.y) + b.y)}; }
rect shift(rect r, point d) {
  return {clamp32(int64_t(r.left) + d.x), clamp32(int64_t(r.top) + d.y), clamp32(int64_t(r.right) + d.x),
          clamp32(int64_t(r.bottom) + d.y)};
}

bool identity(const gool::affine& m) {
  auto near = [](float a, float b) { return std::fabs(double(a) - b) <= 1e-7; };
  return near(m.m11, 1) && near(m.m12, 0) && near(m.m21, 0) && near(m.m22, 1) && near(m.dx, 0) && near(m.dy, 0);
}

bool has_transforms(html::element* e, html::view* v) {
  const html::transforms* t = e->style(v, nullptr, 1)->transform_list.ptr();
  return t && !t->items.is_empty();
}

const layout_list* children_of(html::element* self) { return self->ldata->layout_children(); }

// What both walks share: the clip box, the clip guard, the children origin and the two layers.
struct children_pass {
  html::view* v;
  html::element* self;
  gool::graphics* g;
  rect clip_box;          // in graphics coordinates
  point children_origin;  // where a child at (0, 0) is drawn
  bool ok = false;

  children_pass(html::view* v, html::element* self, gool::graphics* g, point at, bool clip)
      : v(v), self(self), g(g) {
    const layout_list* list = children_of(self);
    positioned_list* pl = positioned_list::of(self);
    if ((!list || list->is_empty()) && (!pl || pl->entries.is_empty())) return;
    rect box = box_by_keyword(v, self);
    if (box.empty() && clip) return;
    rect client = self->client_rect(v);
    clip_box = shift(box, at);
    point scroll = self->scroll_position();
    children_origin = {clamp32(int64_t(at.x) - scroll.x + client.left), clamp32(int64_t(at.y) - scroll.y + client.top)};
    ok = true;
  }

  // The outlines the children left for this container, painted over them.
  // (A guard that pushed nothing is never the innermost record: the surface's count is read.)
  void outline_pass(const gool::clip_guard& guard) {
    if (deferred_outlines(*g, &guard) != 0) self->paint_outlines(v, g, children_origin, true, false, false);
  }
};

// The caret of the view's selection when it stands before or after a box child of this block that
// lays out no lines of its own (a table, a rule, an image among blocks): the child's border box,
// beside an atomic element, else at the box's corners. No text block draws such a caret.
void draw_caret_beside_child(html::view* v, gool::graphics* g, html::element* self, point origin) {
  html::view_selection* vs = v ? v->current_selection.ptr() : nullptr;
  if (!vs) return;
  const html::bookmark& shown = vs->shown_caret().node ? vs->shown_caret() : vs->range.caret;
  html::node* n = shown.node.ptr();
  if (!n || !n->is_element() || n->owner_or_parent() != self) return;
  // A collapsed caret on an element's edge counts as that element selected; a wider selection of
  // one element or of cells shows no caret.
  const int kind = vs->kind(v);
  const bool collapsed = !vs->range.anchor.node || vs->range.anchor.same_as(vs->range.caret);
  if (kind > 3 || (kind == 3 && !collapsed)) return;
  auto* child = static_cast<html::element*>(n);
  const bool at_end = shown.same_as(child->end_position()) && !shown.same_as(child->start_position());
  if (!at_end && !shown.same_as(child->start_position())) return;
  if (child->is_text_block() || !child->is_displayed(v) || !child->ldata) return;
  const rect box = shift(child->border_box(v, 1), origin);
  if (box.empty()) return;
  tool::handle<html::view_selection> hold(vs);
  caret_metrics c;
  c.kind = child->is_atomic(v) ? caret_beside_box : caret_corner;
  c.x = c.x_far = float(at_end ? box.right : box.left);
  c.top = c.line_top = c.box_top = box.top;
  c.bottom = c.line_bottom = c.box_bottom = box.bottom;
  c.box_left = box.left;
  c.box_right = box.right;
  c.after = c.at_end = at_end ? 1 : 0;
  c.element = self;
  vs->draw_caret(v, g, c);
}

}  // namespace

bool block_clips(html::view* v, html::element* e) {
  const html::style& s = *e->style(v, nullptr, 1);
  return enum_value(s.overflow_x) >= overflow_hidden || enum_value(s.overflow_y) >= overflow_hidden;
}

void draw_block_children(html::view* v, html::element* self, gool::graphics* g, point at, bool clip) {
  if (!g) return;
  children_pass pass(v, self, g, at, clip);
  if (!pass.ok) return;
  // The paint area: the surface's clip widened to the view's rectangle.
  rect area = g->clip_box();
  if (v && v->client_size.x > 0 && v->client_size.y > 0) {
    rect view_rect{0, 0, v->client_size.x - 1, v->client_size.y - 1};
    area = area.empty() ? view_rect
                        : rect{std::min(area.left, view_rect.left), std::min(area.top, view_rect.top),
                               std::max(area.right, view_rect.right), std::max(area.bottom, view_rect.bottom)};
  }
  if (area.empty()) return;
  bool push = block_clips(v, self) && clip;
  gool::clip_guard guard(*g, pass.clip_box, push, 1);
  point origin = pass.children_origin;
  positioned_list::paint(v, g, origin, self, false);
  const layout_list* list = children_of(self);
  bool flat = identity(g->transform());
  int first = 0;
  if (list && flat) {
    // The clip box's top in the children's coordinates.
    int32_t y = clamp32(int64_t(pass.clip_box.top) - origin.y);
    first = first_child_reaching(v, *list, y).index;
  }
  if (list && first >= 0) {
    for (int i = first; i < int(list->size()); ++i) {
      html::element* child = (*list)[i];
      if (!child) break;
      if (!child->is_displayed(v) || child->is_positioned(v) || (child->state & state_popup) ||
          child->rare().positioned_ctx || child->float_side(v) != 0)
        continue;
      point child_at = add(origin, child->position());
      if (flat && !has_transforms(child, v) && !(v && v->paints_everything)) {
        rect ink = shift(ink_box(v, child, 0), child_at);
        if (ink.top > area.bottom) break;
        if (ink.bottom < area.top) continue;
      }
      child->paint(v, g, child_at, true);
    }
  }
  draw_caret_beside_child(v, g, self, origin);
  pass.outline_pass(guard);
  positioned_list::paint(v, g, origin, self, true);
}

void draw_block_children_unordered(html::view* v, html::element* self, gool::graphics* g, point at, bool clip) {
  if (!g) return;
  children_pass pass(v, self, g, at, clip);
  if (!pass.ok) return;
  bool push = block_clips(v, self) && clip;
  gool::clip_guard guard(*g, pass.clip_box, push, 1);
  point origin = pass.children_origin;
  positioned_list::paint(v, g, origin, self, false);
  if (const layout_list* list = children_of(self)) {
    for (const tool::handle<html::element>& c : *list) {
      html::element* child = c.ptr();
      if (!child || child->is_positioned(v) || (child->state & state_popup) || child->rare().positioned_ctx ||
          child->float_side(v) != 0)
        continue;
      point child_at = add(origin, child->position());
      rect ink = shift(ink_box(v, child, 0), child_at);
      if (!(ink & pass.clip_box).empty()) child->paint(v, g, child_at, true);
    }
  }
  draw_caret_beside_child(v, g, self, origin);
  pass.outline_pass(guard);
  positioned_list::paint(v, g, origin, self, true);
}

void block_class::draw_children(html::element* self, html::view* v, gool::graphics* g, point at, bool clip) const {
  draw_block_children(v, self, g, at, clip);
}

void block_class::paint_content(html::element* self, html::view* v, gool::graphics* g, point at, bool clip) const {
  draw_block_children(v, self, g, at, clip);
}

}  // namespace html
