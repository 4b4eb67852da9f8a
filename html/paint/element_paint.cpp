// The element's paint entry: the skip and visibility tests, the current element and style kept
// for nested painters, the opacity or filter layer over the visible part of the ink box, the
// transform, and the three layers (background, content, foreground) at each of which the
// element's animation, behaviours and the page's script may take over first; the pseudo-element
// stages and the images the element shows. Every layer, saved state and mode is undone on every
// path.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "gool/affine.h"
#include "gool/application.h"
#include "gool/graphics.h"
#include "gool/path.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/background_layer.h"
#include "html/layout/element_extents.h"
#include "html/layout/layout_factory.h"
#include "html/paint/box_geometry.h"
#include "html/paint/element_transform.h"
#include "html/paint/filter_graph.h"
#include "html/paint/layer_bounds.h"
#include "html/paint/scrollbar_parts.h"
#include "html/paint/vector_style.h"
#include "html/view/ctl.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

int32_t add(int64_t a, int64_t b) { return int32_t(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }

bool clips(const html::style& s) { return enum_value(s.overflow_x) > 0 || enum_value(s.overflow_y) > 0; }

bool has_items(const tool::handle<value_list>& l) { return l && l->items.size() > 0; }

rect border_box_at(html::element* e, html::view* v, point at) {
  rect b = e->border_box(v, 0);
  return {add(b.left, at.x), add(b.top, at.y), add(b.right, at.x), add(b.bottom, at.y)};
}

// The thread's current element and the surface's element and style, put back on every exit.
struct current_scope {
  gool::graphics* g;
  html::element* thread_was;
  html::element* element_was;
  const gool::vector_style* style_was;
  element_vector_style style;
  current_scope(gool::graphics* g, html::element* e, const html::style& s)
      : g(g),
        thread_was(element_painted_now()),
        element_was(g->painted_element),
        style_was(g->painted_style),
        style(e, s) {
    set_element_painted_now(e);
    g->painted_element = e;
    g->painted_style = &style;
  }
  ~current_scope() {
    g->painted_element = element_was;
    g->painted_style = style_was;
    set_element_painted_now(thread_was);
  }
  current_scope(const current_scope&) = delete;
  current_scope& operator=(const current_scope&) = delete;
};

// The foreground layer: behaviours, the script's "paintForeground" handler or the element's own
// foreground, then the outline hooks of the behaviours and the script (whose answer is not used).
void draw_foreground(html::element* e, html::view* v, gool::graphics* g, point at) {
  bool taken = false;
  for (html::ctl* b = e->first_behavior(); b && !taken; b = b->next) taken = b->draw_foreground(v, e, g, at);
  if (!taken && !((e->flags & flag_paint_foreground_handler) && v && v->on_paint_foreground(g, e, at)))
    e->draw_foreground_layer(v, g, at);
  for (html::ctl* b = e->first_behavior(); b; b = b->next)
    if (b->draw_outline(v, e, g, at)) break;
  if ((e->flags & flag_paint_outline_handler) && v) v->on_paint_outline(g, e, at);
}

// The ink box before the element's own transform, relative to the content origin: the ink box
// (which is the transformed one for a transformed element) mapped back through the inverse
// matrix, so that it holds all the element draws in its own coordinates.
rect untransformed_ink_box(html::view* v, html::element* e) {
  rect ink = html::ink_box(v, e, 0);
  gool::affine m, inverse;
  if (!e->current_style()->transform_list || ink.empty() || !e->transform_matrix(v, m) || !m.invert(inverse))
    return ink;
  double lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
  for (double x : {double(ink.left), double(ink.right) + 1})
    for (double y : {double(ink.top), double(ink.bottom) + 1}) {
      const double tx = x * inverse.m11 + y * inverse.m21 + inverse.dx;
      const double ty = x * inverse.m12 + y * inverse.m22 + inverse.dy;
      lo_x = std::min(lo_x, tx), hi_x = std::max(hi_x, tx), lo_y = std::min(lo_y, ty), hi_y = std::max(hi_y, ty);
    }
  if (!std::isfinite(lo_x) || !std::isfinite(lo_y) || !std::isfinite(hi_x) || !std::isfinite(hi_y)) return ink;
  auto sat = [](double d) { return int32_t(std::clamp(d, -1073741824.0, 1073741823.0)); };
  return {sat(std::floor(lo_x)), sat(std::floor(lo_y)), sat(std::ceil(hi_x)), sat(std::ceil(hi_y))};
}

}  // namespace

bool element_class::paint(html::element* self, html::view* v, gool::graphics* g, point at, bool hooks) const {
  if (!self || !g) return false;
  if (v && v->skip_element_paint(g, self, at)) return true;
  tool::handle<html::element> hold(self);
  tool::handle<html::style> s(self->used_style(v, nullptr, 1));
  if (!s) return false;
  self->remember_painted_style();
  const uint32_t opacity = s->opacity_value() & 0xFF;
  if (!self->is_visible(v) || opacity == 0) return false;
  if (g->backdrop_pass && has_items(s->backdrop_filter)) return false;
  current_scope scope(g, self, *s);

  html::ensure_styled(self, v);
  if (html::layout_data* d = self->ldata.ptr(); d && !d->is_valid()) {
    self->set_width(v, d->width);
    if ((d = self->ldata.ptr())) self->set_height(v, d->height);
  }
  if (is_set(s->outline_style) && s->outline_style != 0) g->add_pending_outline();

  gool::graphics::filter_builder filters;
  int32_t reach = 0;
  if (has_items(s->filter) && view_runs_filters(v)) {
    tool::handle<html::element> owner(self);
    filters = [v, owner](gool::filter_graph_builder& b) {
      const html::style* us = owner->used_style(v, nullptr, 1);
      if (!us || !us->filter) return false;
      return html::build_filter_graph(v, owner, us->filter->items.as_slice(), b);
    };
    reach = filter_reach(v, self, s->filter->items.as_slice());
  }

  // The layer covers the ink box only where its pixels can reach the visible part of the surface.
  auto layered = [&] {
    rect ink = untransformed_ink_box(v, self);
    ink = {add(ink.left, at.x), add(ink.top, at.y), add(ink.right, at.x), add(ink.bottom, at.y)};
    if (filters || opacity < 255) {
      g->push_layer(bounded_layer_box(*g, ink, reach), uint8_t(opacity), filters);
      // The outlines the subtree counts go inside the layer, over the element's content: the
      // passes outside do not descend into a layered element.
      const uint32_t outside = g->pending_outline_count();
      g->pending_outline_count() = 0;
      self->draw(v, g, at, hooks, true);
      if (g->pending_outline_count() != 0) self->paint_outlines(v, g, at, true, false, false);
      g->pending_outline_count() = outside;
      g->pop_layer();
    } else {
      self->draw(v, g, at, hooks, true);
    }
  };

  gool::affine m;
  if (s->transform_list && element_world_transform(self, v, at, m)) {
    // A degenerate transform paints nothing, not even the children.
    if (std::fabs(m.determinant()) > 1e-7f) {
      const int depth = g->save();
      g->transform_by(m);
      layered();
      g->restore_to(depth);
    }
  } else {
    layered();
  }
  self->flags |= flag_painted;
  return false;
}

bool element_class::draw(html::element* self, html::view* v, gool::graphics* g, point at, bool hooks,
                         bool whole) const {
  if (!self || !g) return false;
  if (hooks && self->rare().animations && self->rare().animations->draw(v, g, self, at)) return true;
  // Only the first behaviour paints the whole element.
  if (whole && (self->flags & flag_whole_paint))
    if (html::ctl* b = self->first_behavior(); b && b->draw(v, self, g, at)) return true;
  tool::handle<html::style> s(self->used_style(v, nullptr, 1));
  if (!s) return false;
  const bool mode = is_set(s->image_rendering);
  const int was = g->image_rendering();
  if (mode) g->set_image_rendering(s->image_rendering);
  html::draw_background(self, v, g, at);
  self->draw_content(v, g, at, hooks);
  draw_foreground(self, v, g, at);
  if (mode) g->set_image_rendering(was);
  return false;
}

// The content layer: the animation (which takes the whole layer), the behaviours, then the
// children through the view, the late borders of a clipping element and the scroll bars.
void element_class::draw_content(html::element* self, html::view* v, gool::graphics* g, point at, bool hooks) const {
  if (!self || !g) return;
  if (hooks && self->rare().animations && self->rare().animations->draw_content(v, g, self, at)) return;
  bool taken = false;
  for (html::ctl* b = self->first_behavior(); b && !taken; b = b->next) taken = b->draw_content(v, self, g, at);
  if (!taken) {
    if (v)
      v->draw_children(self, g, at);
    else
      self->paint_content(v, g, at, true);
  }
  const html::style* s = self->used_style(v, nullptr, 1);
  if (s && clips(*s)) self->draw_borders(v, g, at);
  html::element_scrollbars::draw(v, g, self, at);
}

// The children of the element: the script's "paintContent" handler, else the layout's content
// painter, inside a layer masked by the rounded border box when the element clips its overflow.
void view::draw_children(html::element* e, gool::graphics* g, point at) {
  if (!e || !g) return;
  if ((e->flags & flag_paint_content_handler) && on_paint_content(g, e, at)) return;
  const html::style* s = e->used_style(this, nullptr, 1);
  bool layered = false;
  if (s && clips(*s) && has_rounded_corners(*s)) {
    const rect box = border_box_at(e, this, at);
    corner_radius r[4];
    resolve_corner_radii(*s, this, e, box.right - box.left + 1, box.bottom - box.top + 1, r);
    gool::pointf radii[4];
    for (int c = 0; c < 4; ++c) radii[c] = {float(r[c].x), float(r[c].y)};
    if (tool::handle<gool::path> p = new_path(this, g)) {
      add_rounded_box(*p, {float(box.left), float(box.top), float(box.right), float(box.bottom)}, radii);
      g->push_path_layer(p, 255);
      layered = true;
    }
  }
  e->paint_content(this, g, at, true);
  if (layered) g->pop_layer();
}

// The ::marker, then the ::shade, when its z-index (unset reads −1) names the stage: −1 with the
// background, 1 with the foreground, 2 with the outline. Each is placed over the padding box on
// its first paint.
void element_class::draw_pseudo_parts(html::element* self, html::view* v, gool::graphics* g, point at,
                                      int stage) const {
  if (!self || !g) return;
  const struct {
    html::element* part;
    uint32_t placed;
  } parts[] = {{self->marker_element(), layout_flag_marker_laid_out},
               {self->shade_element(), layout_flag_shade_laid_out}};
  for (const auto& p : parts) {
    if (!p.part) continue;
    tool::handle<html::element> part(p.part);
    const html::style* ps = part->used_style(v, nullptr, 1);
    if (!ps) continue;
    const int32_t z = is_set(ps->z_index) ? ps->z_index : -1;
    if (z != stage) continue;
    if (!(self->layout_flags & p.placed)) {
      self->layout_flags |= p.placed;
      self->layout_child_to_fill(v, part);
    }
    const point in = part->position();
    part->paint(v, g, {add(at.x, in.x), add(at.y, in.y)}, true);
  }
}

// The element's images: the first animation's, then (foreground only) the first behaviour's; null
// leaves the style's.
gool::image* element_class::foreground_image(html::element* self, html::view* v) const {
  if (html::animation* a = self->rare().animations.ptr())
    if (gool::image* img = a->foreground_image()) return img;
  for (html::ctl* b = self->first_behavior(); b; b = b->next)
    if (gool::image* img = b->foreground_image(v, self)) return img;
  return nullptr;
}

gool::image* element_class::background_image(html::element* self, html::view*) const {
  if (html::animation* a = self->rare().animations.ptr()) return a->background_image();
  return nullptr;
}

}  // namespace html
