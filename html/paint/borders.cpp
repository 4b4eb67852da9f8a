// Borders: one filled ring for rounded corners, else the four sides as bands or dashes.
#include "html/paint/borders.h"

#include "gool/graphics.h"
#include "gool/path.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/paint/box_geometry.h"

namespace html {

namespace {

bool side_painted(const html::style& s, int side) {
  int32_t st = s.border_styles[side];
  if (!is_set(st) || st == border_none) return false;
  const length_value& w = s.border_widths[side];
  return !(w.is_set() && w.unit_code() != length_value::keyword && w.number() == 0);
}

bool side_trims(const html::style& s, int side, int32_t width) {
  int32_t st = s.border_styles[side];
  return width > 0 && is_set(st) && st != border_none;
}

gool::argb side_colour(const html::style& s, int side, html::element* e) {
  const gool::color_v& c = s.border_colors[side];
  return resolve_colour(c.is_set() ? c.word() : s.color.word(), e);
}

void paint_band(gool::graphics* g, gool::rect band, int32_t style, int32_t w, bool vertical, gool::argb colour) {
  if (band.right < band.left || band.bottom < band.top) return;
  int dash = 0, period = 0;
  if (style == border_dotted) dash = w, period = 2 * w;
  else if (style == border_dashed) dash = 3 * w, period = 5 * w;
  if (dash > 0) {
    if ((colour >> 24) == 0) return;
    int offset = 0;
    if (vertical) g->draw_v_dashes(band, colour, dash, period, &offset);
    else g->draw_h_dashes(band, colour, dash, period, &offset);
    return;
  }
  g->fill_rect(colour, band);
}

}  // namespace

void draw_square_borders(const html::style& s, gool::graphics* g, gool::rect box, gool::rect widths,
                         html::element* e) {
  const int32_t wl = widths.left, wt = widths.top, wr = widths.right, wb = widths.bottom;
  int32_t top = side_trims(s, 1, wt) ? box.top + wt : box.top;
  int32_t bottom = side_trims(s, 3, wb) ? box.bottom - wb : box.bottom;
  if (side_painted(s, 0) && wl > 0)
    paint_band(g, {box.left, top, box.left + wl - 1, bottom}, s.border_styles[0], wl, true, side_colour(s, 0, e));
  if (side_painted(s, 2) && wr > 0)
    paint_band(g, {box.right - wr + 1, top, box.right, bottom}, s.border_styles[2], wr, true, side_colour(s, 2, e));
  if (side_painted(s, 1) && wt > 0)
    paint_band(g, {box.left, box.top, box.right, box.top + wt - 1}, s.border_styles[1], wt, false,
               side_colour(s, 1, e));
  if (side_painted(s, 3) && wb > 0)
    paint_band(g, {box.left, box.bottom - wb + 1, box.right, box.bottom}, s.border_styles[3], wb, false,
               side_colour(s, 3, e));
}

void draw_borders(const html::style& s, html::view* v, gool::graphics* g, gool::rect box, gool::rect widths,
                  html::element* e) {
  if (!g || box.right < box.left || box.bottom < box.top) return;
  if (!has_rounded_corners(s)) {
    draw_square_borders(s, g, box, widths, e);
    return;
  }
  const int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
  corner_radius r[4];
  resolve_corner_radii(s, v, e, w, h, r);
  const int32_t wl = widths.left, wt = widths.top, wr = widths.right, wb = widths.bottom;
  auto inner = [](int32_t a, int32_t b) { return float(a - b > 0 ? a - b : 0); };
  gool::pointf outer_radii[4] = {{float(r[0].x), float(r[0].y)}, {float(r[1].x), float(r[1].y)},
                                 {float(r[2].x), float(r[2].y)}, {float(r[3].x), float(r[3].y)}};
  gool::pointf inner_radii[4] = {{inner(r[0].x, wl), inner(r[0].y, wt)}, {inner(r[1].x, wr), inner(r[1].y, wt)},
                                 {inner(r[2].x, wr), inner(r[2].y, wb)}, {inner(r[3].x, wl), inner(r[3].y, wb)}};
  float shift = g->uses_half_pixel() ? -0.5f : 0.0f;
  gool::rectf outer{box.left + shift, box.top + shift, box.right + shift, box.bottom + shift};
  gool::rectf in{box.left + wl + shift, box.top + wt + shift, box.right - wr + shift, box.bottom - wb + shift};
  tool::handle<gool::path> p = new_path(v, g);
  if (!p) return;
  add_rounded_box(*p, outer, outer_radii);
  if (in.right >= in.left && in.bottom >= in.top) add_rounded_box(*p, in, inner_radii);
  p->set_even_odd(true);
  uint64_t word = s.color.word();
  for (int side = 0; side < 4; ++side)
    if (s.border_colors[side].is_set()) {
      word = s.border_colors[side].word();
      break;
    }
  g->fill_path(resolve_colour(word, e), p);
}

}  // namespace html
