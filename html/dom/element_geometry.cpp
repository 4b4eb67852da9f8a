// Element geometry: positions in the document, the view and the screen, the accumulated matrix
// from an element to its view, containing blocks and positioning containers, and the element's
// hit test and deepest element at a point. Positions accumulate in loops up the ancestor chain,
// so an element at any depth answers without recursion.
#include "html/dom/element_geometry.h"

#include <cmath>
#include <cstdint>

#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/hit_visibility.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/element_extents.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/positioned_list.h"
#include "html/layout/scrollbar.h"
#include "html/view/view.h"
#include "tool/mul_div.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

int32_t saturate(double v) {
  if (!(v == v)) return 0;
  if (v >= double(INT32_MAX)) return INT32_MAX;
  if (v <= double(INT32_MIN)) return INT32_MIN;
  return int32_t(v);
}

point add(point a, point b) { return {saturate(double(a.x) + b.x), saturate(double(a.y) + b.y)}; }
point sub(point a, point b) { return {saturate(double(a.x) - b.x), saturate(double(a.y) - b.y)}; }

bool has_transforms(html::element* e, html::view* v) {
  const html::transforms* t = used(e, v).transform_list.ptr();
  return t && !t->items.is_empty();
}

bool in_svg_drawing(html::element* e) { return e->is_in_svg() && !e->is_svg_root(); }

html::element* svg_root_of(html::element* e) {
  for (html::element* p = e->parent(); p; p = p->parent())
    if (p->is_svg_root()) return p;
  return nullptr;
}

html::element* view_root(html::element* e, html::view* v) {
  if (v && v->root_element) return v->root_element.ptr();
  return e->document();
}

point content_origin(html::element* c, html::view* v) {
  rect r = c->content_origin_box(v);
  return {r.left, r.top};
}

html::element* owner_document_element(html::element* e) { return e->owner_document(); }

// One level of document_position: either a final offset, or an offset plus the document position
// of the next element up.
struct step {
  point delta;
  html::element* next = nullptr;
};

// What every level of one document_position shares, found once: each next element is an
// ancestor (or a wrapper whose parent is one) of the previous, so the chain stays in one document,
// and once a level is outside any SVG drawing every level above it is too. Asking these per level
// walked to the root each time: quadratic in the depth.
struct chain_facts {
  html::document* doc = nullptr;
  bool maybe_in_svg = true;

  bool in_svg_drawing(html::element* e) {
    if (!maybe_in_svg) return false;
    if (!e->is_in_svg()) {
      maybe_in_svg = false;
      return false;
    }
    return !e->is_svg_root();
  }
};

step document_step(html::element* e, html::view* v, chain_facts& facts) {
  if (e->is_document()) return {};
  if (e->rare().positioned_ctx) {
    html::element* d = owner_document_element(e);
    if (!d) return {};
    return {sub(v ? v->positioned_position(e) : e->position(), d->view_position(v))};
  }
  if ((e->state & state_popup) || e->is_popup()) {
    html::element* d = owner_document_element(e);
    if (!d) return {};
    return {sub(e->position(), d->view_position(v))};
  }
  html::document* doc = facts.doc;
  if (e->is_fixed(v)) {
    if (!doc) return {e->position()};
    register_positioned(v, e);
    return {doc->positioned_child_position(v, e)};
  }
  if (e->is_positioned(v) && doc) {
    register_positioned(v, e);
    html::element* c = e->positioning_container(v);
    if (!c || c == e) return {};
    return {c->map_child_point(v, e, c->positioned_child_position(v, e)), c};
  }
  if (facts.in_svg_drawing(e)) {
    html::element* root = svg_root_of(e);
    return {e->position(), root};
  }
  html::element* c = containing_block_in_flow(v, e);
  if (!c) return {};
  return {add(content_origin(c, v), c->map_child_point(v, e, e->position())), c};
}

// The matrix of the element's own transform, when it has layout data and a transform.
bool own_matrix(html::element* e, html::view* v, gool::affine& out) {
  if (e->ldata->is_shared_default() || !has_transforms(e, v)) return false;
  out = gool::affine::identity();
  return e->transform_matrix(v, out);
}

}  // namespace

gool::geom::point_t<int> apply_matrix(const gool::affine& m, point pt) {
  double x = double(m.m11) * pt.x + double(m.m21) * pt.y + m.dx;
  double y = double(m.m12) * pt.x + double(m.m22) * pt.y + m.dy;
  return {saturate(x), saturate(y)};
}

bool invert_matrix_point(const gool::affine& m, point& pt) {
  double d = double(m.m11) * m.m22 - double(m.m21) * m.m12;
  if (d == 0 || !std::isfinite(d)) return false;
  double dx = double(pt.x) - m.dx, dy = double(pt.y) - m.dy;
  double x = (dx * m.m22 - dy * m.m21) / d;
  double y = (dy * m.m11 - dx * m.m12) / d;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  pt = {saturate(x), saturate(y)};
  return true;
}

// ---- Containing blocks and positioning containers

html::element* containing_block_in_flow(html::view* v, html::element* e) {
  html::element* p = e->owner_or_parent();
  if (!p) return nullptr;
  if (e->float_side(v) != 0) return e->bfc_ancestor(v);
  for (; p; p = p->owner_or_parent()) {
    html::element* pp = p->owner_or_parent();
    bool inline_in_text = p->is_inline(v) && pp && pp->is_text_block();
    if (inline_in_text || p->is_table_row() || p->is_row_like(v)) continue;
    return p;
  }
  return nullptr;
}

html::element* find_positioning_container(html::view* v, html::element* e) {
  if (e->is_popup()) return view_root(e, v);
  if (e->is_fixed(v)) return e->document();
  html::element* p = e->owner_or_parent();
  if (!p) return e->document();
  for (;; p = p->owner_or_parent()) {
    const html::style& s = used(p, v);
    bool passes = enum_value(s.position) == position_static && !has_transforms(p, v) &&
                  enum_value(s.overflow_x) <= 0 && enum_value(s.overflow_y) <= 0 && !p->is_document() &&
                  !(p->state & state_popup) && p->owner_or_parent();
    if (!passes) return p;
  }
}

html::element* register_positioned(html::view* v, html::element* e) {
  html::element* c = e->positioning_container(v);
  if (c && c != e) {
    positioned_list* list = positioned_list::of(c);
    if (!list || list->index_of(e) < 0) positioned_list::add(v, c, e);
  }
  return e->rare().positioned_in.ptr();
}

html::element* element_class::positioning_container(html::element* self, html::view* v) const {
  if (html::element* c = self->rare().positioned_in.ptr()) return c;
  return find_positioning_container(v, self);
}

html::element* element_class::containing_block(html::element* self, html::view* v) const {
  if (!self->parent()) return nullptr;
  if (self->is_popup()) return view_root(self, v);
  if (self->is_fixed(v)) return self->document();
  if (self->is_absolute(v))
    if (html::element* c = self->positioning_container(v)) return c;
  if (in_svg_drawing(self)) return svg_root_of(self);
  return containing_block_in_flow(v, self);
}

html::element* element_class::offset_parent(html::element* self, html::view* v) const {
  if (self->is_popup()) return view_root(self, v);
  if (self->is_fixed(v)) return self->document();
  if (self->is_positioned(v)) return self->positioning_container(v);
  if (self->float_side(v) != 0) return self->bfc_ancestor(v);
  html::element* p = self->owner_or_parent();
  if (p && p->is_row_like(v)) return p->owner_or_parent();
  return p;
}

html::element* element_class::bfc_ancestor(html::element* self, html::view* v) const {
  for (html::element* p = self->parent(); p; p = p->parent())
    if (p->is_bfc_root(v)) return p;
  return self->document();
}

// ---- Positions

gool::geom::point_t<int> element_class::document_position(html::element* self, html::view* v) const {
  point total;
  chain_facts facts{self->document()};
  for (html::element* e = self; e;) {
    step s = document_step(e, v, facts);
    total = add(total, s.delta);
    e = s.next;
  }
  return total;
}

gool::geom::point_t<int> layout_offset_within(html::view* v, html::element* e, html::element* ancestor) {
  int64_t x = 0, y = 0;
  for (html::element* at = e; at && at != ancestor; at = at->owner_or_parent()) {
    if (at != e && (at->is_table_row() || at->is_row_like(v))) continue;
    point p = at->position();
    x += p.x, y += p.y;
  }
  return {tool::saturate_i32(x), tool::saturate_i32(y)};
}

gool::geom::point_t<int> element_class::view_position(html::element* self, html::view* v) const {
  point own = self->document_position(v);
  html::element* d = self->document();
  if (!d || d == self) {
    // A document: its layout origin, plus its host's position when it is shown inside another.
    if (!self->is_document()) return own;
    point at = self->position();
    if (html::element* host = self->owner_or_parent()) at = add(at, host->view_position(v));
    return at;
  }
  return add(d->view_position(v), own);
}

gool::geom::point_t<int> element_class::position_relative_to(html::element* self, html::view* v, html::element*) const {
  point at = self->view_position(v);
  html::element* frame = self->frame_ancestor(v, true);
  if (!frame) return at;
  return sub(at, frame->view_position(v));
}

gool::geom::point_t<int> element_class::position_in(html::element* self, html::view* v) const {
  point at = self->view_position(v);
  if (!v) return at;
  return add(v->screen_origin(), at);
}

gool::geom::point_t<int> element_class::offset_from(html::element* self, html::view* v, html::element* other) const {
  if (other == self) return {0, 0};
  if (!other) return self->view_position(v);
  return sub(self->view_position(v), other->view_position(v));
}

gool::geom::point_t<int> element_class::relative_offset(html::element* self, html::view* v, html::element* stop) const {
  point total;
  for (html::element* e = self; e && e != stop; e = e->parent()) {
    const html::style& s = used(e, v);
    if (enum_value(s.position) != position_relative) continue;
    auto shift = [&](const length_value& start, const length_value& end, bool vertical) {
      auto px = [&](const length_value& l) {
        return layout_px::zero_if_unset(vertical ? layout_px::height(v, e, l) : layout_px::width(v, e, l));
      };
      if (start.is_set()) return px(start);
      if (end.is_set()) return saturate(-double(px(end)));
      return 0;
    };
    total = add(total, {shift(s.left, s.right, false), shift(s.top, s.bottom, true)});
  }
  return total;
}

gool::geom::point_t<int> element_class::positioned_child_position(html::element* self, html::view*, html::element* child) const {
  positioned_list* list = positioned_list::of(self);
  int i = list ? list->index_of(child) : -1;
  if (i < 0) return {0, 0};
  return {list->entries[i].x, list->entries[i].y};
}

// ---- The matrix to the view

void element_class::transform_to_view(html::element* self, html::view* v, gool::affine& m) const {
  for (html::element* e = self; e;) {
    if (e->is_document()) {
      // A document adds its layout origin; a document shown inside another continues with its host.
      point at = e->position();
      m.dx += float(at.x), m.dy += float(at.y);
      e = e->owner_or_parent();
      continue;
    }
    if (e->rare().positioned_ctx) {
      point at = v ? v->positioned_position(e) : e->position();
      m.dx += float(at.x), m.dy += float(at.y);
      return;
    }
    if ((e->state & state_popup) || e->is_popup()) {
      point at = e->position();
      m.dx += float(at.x), m.dy += float(at.y);
      return;
    }
    html::element* c = nullptr;
    point placement;
    if (e->is_positioned(v)) {
      if (!e->document()) return;
      register_positioned(v, e);
      c = e->positioning_container(v);
      if (!c || c == e) return;
      placement = add(content_origin(c, v), c->map_child_point(v, e, c->positioned_child_position(v, e)));
    } else {
      c = containing_block_in_flow(v, e);
      if (!c) return;
      placement = add(content_origin(c, v), c->map_child_point(v, e, e->position()));
    }
    // The element's own transform acts in its own coordinates, before its placement.
    e->view_transform(v, m);
    m.dx += float(placement.x), m.dy += float(placement.y);
    e = c;
  }
}

void element_class::view_transform(html::element* self, html::view* v, gool::affine& m) const {
  gool::affine own;
  if (!own_matrix(self, v, own)) return;
  m.multiply(own);
}

gool::geom::point_t<int> element_class::local_to_view(html::element* self, html::view* v, gool::geom::point_t<int> pt) const {
  gool::affine m = gool::affine::identity();
  self->transform_to_view(v, m);
  return apply_matrix(m, pt);
}

gool::geom::point_t<int> element_class::view_to_local(html::element* self, html::view* v, gool::geom::point_t<int> pt) const {
  gool::affine m = gool::affine::identity();
  self->transform_to_view(v, m);
  invert_matrix_point(m, pt);  // a singular matrix maps no point back: the point stays
  return pt;
}

// ---- Point mapping through the element

gool::geom::point_t<int> element_class::map_child_point(html::element* self, html::view* v, html::element*, gool::geom::point_t<int> pt) const {
  return self->to_content_point(v, pt);
}

gool::geom::point_t<int> element_class::map_point_out(html::element* self, html::view* v, gool::geom::point_t<int> pt) const {
  self->untransform_point(v, pt);
  return pt;
}

gool::geom::point_t<int> element_class::map_point_in(html::element* self, html::view* v, gool::geom::point_t<int> pt) const {
  self->transform_point(v, pt);
  return pt;
}

// ---- Hit testing

namespace {

bool on_scrollbar(html::element* e, point pt) {
  html::layout_data* d = e->ldata.ptr();
  if (d->is_shared_default()) return false;
  html::scrollbar* vbar = own_bar(d->vbar);
  html::scrollbar* hbar = own_bar(d->hbar);
  return (vbar && vbar->get_rect().contains(pt)) || (hbar && hbar->get_rect().contains(pt));
}

// The element's point through its transform; false when a singular transform maps no point.
bool element_point(html::element* e, html::view* v, point& pt) { return e->untransform_point(v, pt); }

point content_point(html::element* e, html::view* v, point element_pt) {
  return sub(add(element_pt, e->scroll_position()), content_origin(e, v));
}

}  // namespace

bool element_class::hit_test(html::element* self, html::view* v, gool::geom::point_t<int> pt, bool strict) const {
  return hit_test_element(v, self, pt, strict) != nullptr;
}

html::element* hit_test_element(html::view* v, html::element* self, point& pt, bool strict) {
  rect box = hit_box(v, self, 0);
  if (!element_point(self, v, pt)) return nullptr;
  if (box.contains(pt) && (!v || v->hit_filter(self, pt))) return self;
  if (positioned_list::of(self) && !positioned_list::of(self)->entries.is_empty())
    if (html::element* hit = positioned_list::element_at(v, content_point(self, v, pt), pt, self)) return hit;
  if (v && v->capture_element.ptr() == self && !strict && v->hit_filter(self, pt)) return self;
  if (strict) return on_scrollbar(self, pt) ? self : nullptr;
  return self;
}

html::element* element_class::element_at(html::element* self, html::view* v, gool::geom::point_t<int> pt, bool flag) const {
  if (!visible_for_hit(self, v)) return nullptr;
  hit_visibility_scope visible(self);
  html::ensure_layout_kind(self, v);
  point probe = pt;
  if (!hit_test_element(v, self, probe, flag)) return nullptr;
  point at = pt;
  if (!element_point(self, v, at)) return nullptr;
  point cp = content_point(self, v, at);
  if (positioned_list::of(self))
    if (html::element* hit = positioned_list::element_at(v, cp, at, self)) return hit;
  auto part_hit = [&](html::element* part) {
    return part && !is_set(used(part, v).z_index) && hit_box(v, part, 1).contains(cp);
  };
  if (html::element* marker = self->marker_element(); part_hit(marker)) return marker;
  if (html::element* shade = self->shade_element(); part_hit(shade)) {
    if (html::element* inner = shade->child_at_point(v, sub(cp, shade->position()), flag)) return inner;
    return shade;
  }
  const html::style& s = used(self, v);
  // The element's own bars come before its children, so that a press on a bar reaches the bar.
  if ((enum_value(s.overflow_x) > 0 || enum_value(s.overflow_y) > 0) && on_scrollbar(self, at)) return self;
  if (html::floats_ctx* floats = html::floats_ctx::of(self, false))
    if (html::element* hit = floats->element_at_point(v, cp)) return hit;
  if (html::element* child = self->child_at_point(v, cp, flag)) return child;
  return self;
}

}  // namespace html
