// The layer: the dirty area its element reports, and the paint that draws the kept picture or
// paints the element into a new one first.
#include "html/behaviors/layer_ctl.h"

#include <algorithm>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "html/dom/element.h"
#include "html/view/behavior_makers.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

constexpr rect nothing{0, 0, -1, -1};

rect unite(const rect& a, const rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

bool layer_ctl::attached(html::view*, html::element* e) {
  element = e;
  if (e) e->flags |= html::flag_whole_paint;
  return true;
}

void layer_ctl::detached(html::view*, html::element* e) {
  if (e) e->flags &= ~html::flag_whole_paint;
  element = nullptr;
  layer = nullptr;
}

void layer_ctl::on_invalidate(html::element*, const rect& area) {
  // Any report counts, even one that lies outside: the whole picture is drawn again.
  dirty = unite(dirty, area.empty() ? rect{0, 0, 0, 0} : area);
}

bool layer_ctl::draw(html::view* v, html::element* e, gool::graphics* g, point at) {
  if (!v || !e || !g || e != element) return false;
  rect box = e->border_box(v, 0);
  point size{box.right - box.left + 1, box.bottom - box.top + 1};
  if (size.x <= 0 || size.y <= 0) return false;
  point to{at.x + box.left, at.y + box.top};
  bool dirty_now = !dirty.empty();
  dirty = nothing;
  if (layer && layer->size() == size && !dirty_now) {
    g->draw_image_at_int(layer, to, 255);
    return true;
  }
  // A new, transparent picture, painted whole.
  layer = new gool::bitmap(size, true);
  gool::application* app = v->graphics_application();
  tool::handle<gool::graphics> bg =
      app && layer->is_valid() ? app->create_bitmap_bits_graphics(layer, 0, true) : nullptr;
  if (!bg) {
    layer = nullptr;
    return false;
  }
  tool::handle<html::element> hold(e);
  point origin{-box.left, -box.top};
  bg->begin_paint();
  gool::graphics* was = v->current_graphics;
  v->current_graphics = bg.ptr();
  e->draw(v, bg.ptr(), origin, true, false);
  if (bg->pending_outline_count() != 0) e->paint_outlines(v, bg.ptr(), origin, true, false, false);
  v->release_paint_graphics();
  v->current_graphics = was;
  bg = nullptr;
  ++redraws;
  g->draw_image_at_int(layer, to, 255);
  return true;
}

namespace {
tool::handle<html::ctl> make_layer(html::element*) { return new layer_ctl(); }
}  // namespace

void register_layer_maker() {
  html::set_behavior_maker(tool::chars("layer"), make_layer);
  html::ensure_maker_factory(tool::chars("layer"));
}

}  // namespace html::behavior
