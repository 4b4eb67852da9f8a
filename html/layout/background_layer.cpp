// The background layer: behaviours, then the script hook, then the background and the borders.
#include "html/layout/background_layer.h"

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/view.h"

namespace html {

void draw_background(html::element* e, html::view* v, gool::graphics* g, gool::geom::point_t<int> at) {
  if (!e || !g) return;
  for (html::ctl* b = e->first_behavior(); b; b = b->next)
    if (b->draw_background(v, e, g, at)) return;
  if ((e->flags & flag_paint_background_handler) && v && v->on_paint_background(g, e, at)) return;
  e->draw_background_layer(v, g, at);
  html::style* s = e->style(v, nullptr, 1);
  if (s && (enum_value(s->overflow_x) > 0 || enum_value(s->overflow_y) > 0)) return;
  e->draw_borders(v, g, at);
}

}  // namespace html
