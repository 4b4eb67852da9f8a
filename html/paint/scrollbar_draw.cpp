// Drawing of scroll bars: the classic bar's parts in their part styles, those without one through
// the platform theme (the track always in its disabled state), and the overlay indicator, whose
// track and slider widen and darken with its fade step, black over a light background and white
// over a dark one (a slider style replaces that drawing). Installed as the element bars' painter.
#include <algorithm>
#include <cmath>

#include "gool/argb.h"
#include "gool/graphics.h"
#include "gool/theme.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/scrollbar.h"
#include "html/paint/scrollbar_parts.h"
#include "html/view/view.h"

namespace html {

namespace {

using box = gool::geom::rect_t<int>;

constexpr int32_t theme_track_state = 4;
constexpr int32_t indicator_width_dips = 7;
constexpr int32_t fade_full = 10;
constexpr uint32_t light_threshold = 0x8000;

bool empty(const box& r) { return r.right < r.left || r.bottom < r.top; }

int32_t dips(html::view* v, int32_t n) {
  if (!v) return n;
  int32_t ppi = v->pixels_per_inch().x;
  return ppi > 0 ? std::max(1, n * ppi / 96) : n;
}

// Whether the nearest set background, the element's own first, is light.
bool over_light(html::element* e, html::view* v) {
  for (html::element* p = e; p; p = p->parent()) {
    html::style* s = p->used_style(v, nullptr, 1);
    if (!s || !s->background_color.is_set()) continue;
    gool::argb c = s->background_color.to_pixel(p);
    uint32_t sum = 77 * gool::pixel_red(c) + 151 * gool::pixel_green(c) + 28 * gool::pixel_blue(c);
    return (sum & light_threshold) != 0;
  }
  return false;
}

box inset(box r, int32_t by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace

void scrollbar::draw(html::view* v, gool::graphics* g, html::element* e, box r, box corner) {
  if (!g || empty(r)) return;
  // A restyle of the element since the last layout released the part styles.
  resolve_styles(v, e);
  tool::handle<gool::theme> theme = gool::theme::instance(gool::theme_peek);
  if (!theme) theme = gool::theme::instance(gool::theme_get);
  // A part in its style, else through the theme, else not at all.
  auto paint = [&](int32_t kind, int32_t state, box pr) {
    if (html::style* s = part_style(kind)) {
      draw_scrollbar_part(*s, v, g, pr, e);
    } else if (theme) {
      if (vertical || kind == part_corner)
        theme->draw_v_scrollbar_part(*g, kind, state, pr);
      else
        theme->draw_h_scrollbar_part(*g, kind, state, pr);
    }
  };
  // One part over [from, to] along the bar, clipped to the bar.
  auto part = [&](int32_t kind, int64_t from, int64_t to, int32_t state) {
    int64_t lo = vertical ? r.top : r.left, hi = vertical ? r.bottom : r.right;
    from = std::max(from, lo);
    to = std::min(to, hi);
    if (to < from) return;
    paint(kind, state, vertical ? box{r.left, int32_t(from), r.right, int32_t(to)}
                                : box{int32_t(from), r.top, int32_t(to), r.bottom});
  };
  const int64_t start = vertical ? r.top : r.left, end = vertical ? r.bottom : r.right;
  part(part_prev, start + first_offset, start + first_offset + prev_length - 1, part_theme_state(part_prev));
  if (slider_length < 1 || !is_enabled()) {
    part(part_base, start + prev_length, end - next_length, theme_track_state);
  } else {
    const int64_t s0 = start + slider_offset, s1 = s0 + slider_length;
    part(part_prev_page, start + prev_length, s0 - 1, part_theme_state(part_prev_page));
    part(part_slider, s0, s1 - 1, part_theme_state(part_slider));
    part(part_next_page, s1, end - next_length, part_theme_state(part_next_page));
  }
  part(part_next, end - next_length + 1, end, part_theme_state(part_next));
  if (!empty(corner)) paint(part_corner, 1, corner);
}

void scrollbar_indicator::draw(html::view* v, gool::graphics* g, html::element* e, box r, box) {
  if (!g || !e || empty(r) || slider_length <= 0) return;
  resolve_styles(v, e);
  if (fade_step == 0 && !(e->state & 0x2)) return;
  const int32_t step = fade_step;
  const int32_t s = dips(v, indicator_width_dips);
  const bool rtl = [&] {
    html::style* st = e->used_style(v, nullptr, 1);
    return st && enum_value(st->direction) == 1;
  }();
  box track = r;
  if (vertical) {
    int32_t w = (r.right - r.left + 1 - s + 2) * step / fade_full + s - 1;
    if (rtl)
      track.right = r.left + w - 1;
    else
      track.left = r.right - w + 1;
  } else {
    int32_t h = (r.bottom - r.top + 1 - s + 2) * step / fade_full + s - 1;
    track.top = r.bottom - h + 1;
  }
  const int32_t one = dips(v, 1);
  box slider = track;
  if (vertical) {
    slider.top = r.top + slider_offset;
    slider.bottom = slider.top + slider_length - 1;
  } else {
    slider.left = r.left + slider_offset;
    slider.right = slider.left + slider_length - 1;
  }
  // A slider style replaces the fade's drawing: the slider inset by the style's margins.
  if (html::style* st = part_style(part_slider)) {
    const int32_t w = slider.right - slider.left + 1, h = slider.bottom - slider.top + 1;
    int32_t m[4];
    for (int side = 0; side < 4; ++side) {
      html::pixels px(v, e, st->margin[side], w, h);
      float f = side == 0 || side == 2 ? px.width_pixels() : px.height_pixels();
      m[side] = std::isfinite(f) ? int32_t(std::lround(std::clamp(f, -1e7f, 1e7f))) : 0;
    }
    box styled{slider.left + m[0], slider.top + m[1], slider.right - m[2], slider.bottom - m[3]};
    if (!empty(styled)) draw_scrollbar_part(*st, v, g, styled, e);
    return;
  }
  track = inset(track, one);
  slider = inset(slider, one);
  const bool black = over_light(e, v);
  const uint32_t rgb = black ? 0 : 255;
  const uint32_t track_alpha = uint32_t((black ? 22 : 43) * step / fade_full);
  const bool active = active_part == part_slider;
  const uint32_t slider_alpha = active ? (black ? 128 : 248) : (black ? 64 : 128);
  if (!empty(track) && track_alpha) g->fill_rect(gool::make_pixel(track_alpha, rgb, rgb, rgb), track);
  if (!empty(slider)) g->fill_rect(gool::make_pixel(slider_alpha, rgb, rgb, rgb), slider);
}

}  // namespace html

namespace html::element_scrollbars {

// The element's bars with its content box at the origin; the corner spans the vertical bar's
// columns and the rows of the horizontal bar.
void draw_bars(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> origin) {
  html::layout_data* d = e->ldata.ptr();
  // The bars' rectangles are in the element's coordinates, whose origin lies the outer border
  // and padding before the content box.
  origin.x -= d->outer_border[0] + d->outer_padding[0];
  origin.y -= d->outer_border[1] + d->outer_padding[1];
  tool::handle<html::scrollbar> vbar = own_bar(d->vbar), hbar = own_bar(d->hbar);
  auto moved = [&](gool::geom::rect_t<int> r) {
    return gool::geom::rect_t<int>{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  };
  gool::geom::rect_t<int> none{0, 0, -1, -1};
  if (vbar && !vbar->is_hidden_for_drawing()) {
    gool::geom::rect_t<int> corner = none;
    if (hbar) {
      gool::geom::rect_t<int> vr = vbar->get_rect(), hr = hbar->get_rect();
      corner = moved({vr.left, vr.bottom + 1, vr.right, hr.bottom});
    }
    vbar->draw(v, g, e, moved(vbar->get_rect()), corner);
  }
  if (hbar && !hbar->is_hidden_for_drawing()) hbar->draw(v, g, e, moved(hbar->get_rect()), none);
}

}  // namespace html::element_scrollbars
