// The background layer: behaviours, then the script hook, then the background and the borders.
#include "html/layout/background_layer.h"

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/float_to_int.h"
#include "html/view/ctl.h"
#include "html/view/view.h"

namespace html {

void draw_background(html::element* e, html::view* v, gool::graphics* g, gool::geom::point_t<int> at) {
  if (!e || !g) return;
  for (html::ctl* b = e->first_behavior(); b; b = b->next)
    if (b->draw_background(v, e, g, at)) return;
  if ((e->flags & flag_paint_background_handler) && v && v->on_paint_background(g, e, at)) return;
  gool::geom::rect_t<int> area{at.x, at.y, at.x - 1, at.y - 1};
  if (html::layout_data* d = e->ldata.ptr()) {
    int64_t w = int64_t(d->width) + d->outer_padding[0] + d->outer_padding[2] + d->outer_border[0] + d->outer_border[2];
    int64_t h = int64_t(d->height) + d->outer_padding[1] + d->outer_padding[3] + d->outer_border[1] + d->outer_border[3];
    area.right = layout_px::clamp_to_int(int64_t(at.x) + w - 1);
    area.bottom = layout_px::clamp_to_int(int64_t(at.y) + h - 1);
  }
  e->draw_background_layer(v, g, area);
  html::style* s = e->style(v, nullptr, 1);
  if (s && (enum_value(s->overflow_x) > 0 || enum_value(s->overflow_y) > 0)) return;
  e->draw_borders(v, g, area);
}

}  // namespace html
