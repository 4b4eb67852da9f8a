// The window's paint and size entries of the view: a paint lays the document out at the client
// size and paints the element (the document by default) on the window's drawing surface; a new
// client size restyles only documents that used viewport units, then lays out and repaints.
#include "gool/graphics.h"
#include "gool/resolution.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html {

void view::paint(html::element* e, bool paint_airborne) {
  if (first_paint == 255 || first_paint == 0) {
    first_paint = 1;
    animation_switch(true);
  }
  dirty_area = {0, 0, -1, -1};
  tool::handle<html::document> d(current_document());
  gool::graphics* g = drawing_surface();
  if (!d || !g) return;
  tool::handle<html::element> painted(e && shows(e) ? e : static_cast<html::element*>(d.ptr()));
  // For the paint only: the surface's root, this view as the resolution provider and the surface
  // as the view's current one.
  struct paint_scope {
    html::view* v;
    gool::graphics* g;
    html::element* root;
    gool::resolution_provider* provider;
    gool::graphics* graphics;
    paint_scope(html::view* view, gool::graphics* s, html::element* r)
        : v(view), g(s), root(s->painted_root), provider(gool::set_current_resolution_provider(view)),
          graphics(view->current_graphics) {
      s->painted_root = r;
      view->current_graphics = s;
    }
    ~paint_scope() {
      v->current_graphics = graphics;
      g->painted_root = root;
      gool::set_current_resolution_provider(provider);
    }
  } scope(this, g, d.ptr());
  current_view_scope current(this);
  flush_updates_now();
  d->layout_at_size(this, client_size);
  painted->paint(this, g, painted->view_position(this), true);
  if (!paint_airborne) return;
  // The airborne elements, in take-off order; one that another view shows now leaves the list.
  for (size_t i = 0; i < airborne.size();) {
    airborne_entry a = airborne[i];
    if (!a.element || a.element->view() != this) {
      if (a.element && a.element->rare().positioned_ctx == a.ctx.ptr()) a.element->rare_for_write().positioned_ctx = nullptr;
      airborne.remove(i);
      continue;
    }
    ++i;
    if (!a.ctx || a.element->rare().positioned_ctx != a.ctx.ptr() || a.ctx->hidden) continue;
    int32_t index = int32_t(i - 1);
    a.element->paint(this, g, airborne_position(a.element, index), true);
  }
}

void view::on_size(gool::geom::point_t<int> size) {
  tool::handle<html::view> hold(this);
  ++in_layout;
  client_size = size;
  tool::handle<html::document> d(current_document());
  if (d && size.x > 0 && size.y > 0) {
    if (viewport_units_used) d->restyle(this);
    d->layout_at_size(this, size);
    refresh_window_frame();
    refresh();
  }
  --in_layout;
}

}  // namespace html
