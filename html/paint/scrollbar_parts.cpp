// Scroll-bar part painting: the part's border widths under its box-sizing, its background box by
// background-clip, then background, shadows, borders and foreground, like an element box.
#include "html/paint/scrollbar_parts.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/element_scrollbars.h"
#include "html/paint/background_layers.h"
#include "html/paint/borders.h"
#include "html/paint/box_geometry.h"
#include "html/paint/box_shadows.h"
#include "html/view/view.h"

namespace html {

namespace {

using rect = gool::geom::rect_t<int>;

int32_t rounded(float px) {
  if (!std::isfinite(px)) return 0;
  return int32_t(std::lround(std::clamp(px, -1e8f, 1e8f)));
}

// A side's length in pixels against the part's width (left, right) or height (top, bottom).
int32_t side_pixels(html::view* v, html::element* e, const length_value& l, int side, int32_t w, int32_t h) {
  html::pixels p(v, e, l, w, h);
  return rounded(side == 0 || side == 2 ? p.width_pixels() : p.height_pixels());
}

rect shrink(rect r, const rect& by) {
  return {r.left + by.left, r.top + by.top, r.right - by.right, r.bottom - by.bottom};
}

std::atomic<element_scrollbars::draw_hook> bars_painter{nullptr};

}  // namespace

rect scrollbar_part_borders(const html::style& s, html::view* v, html::element* e, int32_t w, int32_t h) {
  int32_t out[4];
  for (int side = 0; side < 4; ++side) out[side] = std::max(0, side_pixels(v, e, s.border_width(side), side, w, h));
  return {out[0], out[1], out[2], out[3]};
}

void draw_scrollbar_part(const html::style& s, html::view* v, gool::graphics* g, rect r, html::element* e) {
  if (!g || r.right < r.left || r.bottom < r.top) return;
  const int32_t w = int32_t(std::min<int64_t>(INT32_MAX, int64_t(r.right) - r.left + 1));
  const int32_t h = int32_t(std::min<int64_t>(INT32_MAX, int64_t(r.bottom) - r.top + 1));
  const rect widths = scrollbar_part_borders(s, v, e, w, h);
  rect box = r;
  const int32_t clip = enum_value(s.background.clip);
  if (clip == 1) {
    box = shrink(r, widths);
  } else if (clip == 3) {
    int32_t pad[4];
    for (int side = 0; side < 4; ++side) pad[side] = std::max(0, side_pixels(v, e, s.padding_width(side), side, w, h));
    box = shrink(shrink(r, widths), {pad[0], pad[1], pad[2], pad[3]});
  }
  draw_background_clipped(s, v, g, box, e);
  if (s.box_shadow) draw_box_shadows(s, v, g, r, widths, e);
  draw_borders(s, v, g, r, widths, e);
  draw_fore_image(s, v, g, r, e);
}

}  // namespace html

namespace html::element_scrollbars {

void draw(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> origin) {
  html::layout_data* d = e ? e->ldata.ptr() : nullptr;
  if (!d || (!d->vbar && !d->hbar)) return;
  if (!(d->scroll_state & layout_data::scroll_laid_out)) layout(v, e);
  draw_hook h = bars_painter.load();
  (h ? h : draw_bars)(v, g, e, origin);
}

draw_hook set_draw_hook(draw_hook hook) { return bars_painter.exchange(hook); }

}  // namespace html::element_scrollbars
