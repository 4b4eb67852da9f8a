// Scenes of image-map cells: one 4 x 2 grid picture and its cells cut plain, mirrored, transposed
// and filtered.
#include "gool/bitmap.h"
#include "gool/image_filters.h"
#include "html/dom/image_map.h"
#include "tools/scenes/d2d_render.h"
#include "tools/scenes/scene.h"
#include "tools/scenes/sheet.h"

namespace {

using gool::argb;
using tool::handle;
using rect = gool::geom::rect_t<int>;

// A 64 x 32 grid of 16 x 16 cells, each its own colour with a white "F" (a full-height stem on
// the left, a full-width bar on top, a half-width bar in the middle) and a black dot at the
// bottom right, so that mirroring and transposing show.
handle<gool::bitmap> grid() {
  const argb colours[8] = {0xFFC03030u, 0xFF30A040u, 0xFF3050C0u, 0xFFD0A020u,
                           0xFF9040B0u, 0xFF20A0A0u, 0xFFE07020u, 0xFF606060u};
  handle<gool::bitmap> b(new gool::bitmap({64, 32}, false));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      int cx = x % 16, cy = y % 16;
      argb p = colours[(y / 16) * 4 + x / 16];
      bool stem = cx >= 2 && cx < 5 && cy >= 2 && cy < 14;
      bool top = cy >= 2 && cy < 5 && cx >= 2 && cx < 13;
      bool middle = cy >= 7 && cy < 9 && cx >= 2 && cx < 9;
      if (stem || top || middle) p = 0xFFFFFFFFu;
      if (cx >= 11 && cx < 14 && cy >= 11 && cy < 14) p = 0xFF000000u;
      b->row(y)[x] = p;
    }
  return b;
}

// Draws the whole image (a map, or a fragment: only its cell) with its top left at (x, y).
void put(gool::graphics& g, gool::image& panel, int x, int y) {
  gool::geom::point_t<int> size = panel.size();
  panel.draw_pixels(g, rect(x, y, x + size.x - 1, y + size.y - 1), rect(0, 0, size.x - 1, size.y - 1), 255);
}

// Top: the grid as it is. Below, one panel each: cell "a" (column 0, row 0: red), "b" (column 1,
// row 1: cyan) and "wide" (columns 2-3, row 0: blue and yellow) as drawn; "a" and "wide" mirrored
// (the F and the dot face the other way, yellow before blue); "a" and "b" transposed (the stem on
// top, the middle bar vertical); "a" through hue 220 (the red turned blue, the F stays white);
// "b" mirrored with a flip-y chain: the chain flips the whole oriented source, so the cell's
// place holds its upside-down neighbour of row 0 (green).
png_io::picture image_map_cells() {
  handle<html::image_map> m(new html::image_map());
  m->columns = 4;
  m->rows = 2;
  html::image_map::source_rec s;
  s.ref.base = grid();
  m->sources.push(s);
  m->cells.value_at(m->find(u"a", true)) = rect(0, 0, 0, 0);
  m->cells.value_at(m->find(u"b", true)) = rect(1, 1, 1, 1);
  m->cells.value_at(m->find(u"wide", true)) = rect(2, 0, 3, 0);

  const int w = 6 + 10 * 22 + 16, h = 6 + 32 + 6 + 16 + 6;
  handle<gool::bitmap> background = scenes::checkerboard(w, h);
  handle<gool::image_filter> hue = new gool::image_filter_hue();
  static_cast<gool::image_filter_hue&>(*hue).amount = 220;
  handle<gool::image_filter> flip = new gool::image_filter_flip_y();
  struct cut {
    const char16_t* name;
    int32_t orientation;
    gool::image_filter* chain;
  } cuts[] = {
      {u"a", html::cell_as_drawn, nullptr},    {u"b", html::cell_as_drawn, nullptr},
      {u"wide", html::cell_as_drawn, nullptr}, {u"a", html::cell_mirrored, nullptr},
      {u"wide", html::cell_mirrored, nullptr}, {u"a", html::cell_transposed, nullptr},
      {u"b", html::cell_transposed, nullptr},  {u"a", html::cell_as_drawn, hue.ptr()},
      {u"b", html::cell_mirrored, flip.ptr()},
  };
  return scenes::render_d2d(w, h, [&](gool::graphics& g) {
    put(g, *background, 0, 0);
    put(g, *m, 6, 6);
    int x = 6;
    for (const cut& c : cuts) {
      html::image_map_fragment f(m.ptr(), c.name, c.chain, c.orientation);
      put(g, f, x, 6 + 32 + 6);
      x += f.size().x + 6;
    }
  });
}

scenes::registrar image_map_cells_scene(
    {"image_map_cells",
     "a 4x2 grid picture, then its cells: a, b and a two-column cell as drawn, mirrored, "
     "transposed, through hue 220, and mirrored with a flip-y chain (the whole source flipped)",
     image_map_cells});

}  // namespace
