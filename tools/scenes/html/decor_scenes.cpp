// Box decoration scenes: styled elements painted through the border, outline, shadow and
// background painters on the default backend.
#include <string>

#include "gool/bitmap.h"
#include "tools/scenes/html/decor_page.h"
#include "tools/scenes/scene.h"

namespace {

using std::string;

const char* const style_names[] = {"solid",  "dotted", "dashed", "double", "groove",     "ridge",
                                   "inset",  "outset", "glow",   "nwse-hatch", "nesw-hatch"};

string box(int id, int x, int y, int w, int h, const string& style) {
  return "<div id=b" + std::to_string(id) + " style='position: absolute; left: " + std::to_string(x) +
         "px; top: " + std::to_string(y) + "px; width: " + std::to_string(w) + "px; height: " + std::to_string(h) +
         "px; " + style + "'></div>";
}

string page(const string& body) {
  return "<html><head><style>html, body { margin: 0; padding: 0 } div { margin: 0; padding: 0 }</style></head>"
         "<body>" +
         body + "</body></html>";
}

// One row per style, from solid to nesw-hatch; columns: widths 1, 3 and 8 with square corners,
// then 1, 3 and 8 with 8-pixel rounded corners. Borders are coloured per side (top red, right
// green, bottom blue, left orange): square boxes show each side in its colour, rounded boxes one
// ring in the first side colour given, the left one. Every style but dotted and dashed paints
// solid bands.
png_io::picture borders() {
  string body;
  int id = 0;
  for (int row = 0; row < 11; ++row)
    for (int col = 0; col < 6; ++col) {
      int w = col % 3 == 0 ? 1 : col % 3 == 1 ? 3 : 8;
      string st = "border: " + std::to_string(w) + "px " + style_names[row] +
                  "; border-color: #e02020 #20a020 #2040e0 #f09000;";
      if (col >= 3) st += " border-radius: 8px;";
      body += box(id++, 8 + col * 56, 6 + row * 30, 40 - 2 * w, 22 - 2 * w, st);
    }
  return scenes::decor_page(page(body), 344, 338).render();
}

// The same grid as outlines (offset 2px, dark blue) around light grey boxes: dotted and dashed
// show dashes, glow a soft blue halo, the hatches diagonal stripes, the others solid bands, and
// rounded boxes rings.
png_io::picture outlines() {
  string body;
  int id = 0;
  for (int row = 0; row < 11; ++row)
    for (int col = 0; col < 6; ++col) {
      int w = col % 3 == 0 ? 1 : col % 3 == 1 ? 3 : 8;
      string st = "background-color: #d8d8d8; outline: " + std::to_string(w) + "px " + style_names[row] +
                  " #2030a0; outline-offset: 2px;";
      if (col >= 3) st += " border-radius: 8px;";
      body += box(id++, 18 + col * 70, 16 + row * 44, 36, 16, st);
    }
  return scenes::decor_page(page(body), 424, 498).render();
}

// Shadows on boxes with 10-pixel rounded corners, left to right: an outer blurred shadow offset
// down-right; an inset shadow; a spread shadow without blur (a solid rounded ring); a red
// shadow with a negative spread (fainter, tucked under the box); and a large box whose shadow is
// drawn as a nine-slice.
png_io::picture shadows() {
  const string base = "background-color: #f4f4f4; border-radius: 10px; ";
  string body;
  body += box(0, 20, 20, 60, 60, base + "box-shadow: 6px 6px 8px rgba(0,0,0,0.6)");
  body += box(1, 110, 20, 60, 60, base + "box-shadow: inset 4px 4px 6px rgba(0,0,0,0.7)");
  body += box(2, 200, 20, 60, 60, base + "box-shadow: 0 0 0 6px #3060d0");
  body += box(3, 290, 20, 60, 60, base + "box-shadow: 0 8px 10px -4px #e02020");
  body += box(4, 20, 110, 330, 60, base + "box-shadow: 0 4px 12px 2px rgba(0,80,0,0.7)");
  return scenes::decor_page(page(body), 370, 190).render();
}

// Gradients, top row linear: angle 0 (left to right), 45deg, 90deg (top to bottom), "to right"
// (a side: red on the left), "to top" (red at the bottom), and from a point (20% 30%) at 30deg. Bottom rows radial, red
// centre to blue edge: ellipse and circle in closest-side, closest-corner, farthest-side and
// farthest-corner, centred at 30% 40% so that the four sizes differ.
png_io::picture gradients() {
  string body;
  const char* linear[] = {"linear-gradient(0deg, red, yellow, blue)", "linear-gradient(45deg, red, yellow, blue)",
                          "linear-gradient(90deg, red, yellow, blue)", "linear-gradient(to right, red, yellow, blue)",
                          "linear-gradient(to top, red, yellow, blue)",
                          "linear-gradient(20% 30%, 30deg, red, yellow, blue)"};
  int id = 0;
  for (int i = 0; i < 6; ++i)
    body += box(id++, 8 + i * 68, 8, 60, 40, string("background-gradient: ") + linear[i]);
  const char* sizes[] = {"closest-side", "closest-corner", "farthest-side", "farthest-corner"};
  for (int shape = 0; shape < 2; ++shape)
    for (int i = 0; i < 4; ++i)
      body += box(id++, 8 + i * 100, 56 + shape * 56, 92, 48,
                  string("background-gradient: radial-gradient(") + (shape ? "circle " : "ellipse ") + sizes[i] +
                      " at 30% 40%, red, white, blue)");
  return scenes::decor_page(page(body), 416, 168).render();
}

// A 24 x 16 picture with a dark frame, a diagonal and a red corner, so that scaling, tiling and
// slicing show.
tool::handle<gool::bitmap> tile_picture() {
  tool::handle<gool::bitmap> b(new gool::bitmap({24, 16}, true));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      uint32_t p = 0xFFF0E0A0u;
      if (x == 0 || y == 0 || x == 23 || y == 15) p = 0xFF303030u;
      else if (x / 3 == y / 2) p = 0xFF2050C0u;
      if (x < 6 && y < 6) p = 0xFFD02020u;
      b->row(y)[x] = p;
    }
  return b;
}

// Repeat modes in 80 x 50 boxes with a grey frame: repeat (tiled both ways), no-repeat at 10px
// 10px, repeat-x and repeat-y at 10px offsets, stretch (scaled to the box), expand with 6-pixel
// slices (frame kept, edges tiled), then no-repeat with cover (the picture fills the box, cut at
// the right), contain (fits the height, centred), and expand with stretch-top (the top edge
// stretched, not tiled).
png_io::picture repeats() {
  string body;
  for (int i = 0; i < 9; ++i) body += box(i, 8 + (i % 3) * 96, 8 + (i / 3) * 66, 80, 50, "border: 1px solid #999");
  scenes::decor_page p(page(body), 296, 206);
  tool::handle<gool::bitmap> pic = tile_picture();
  auto set = [&](int i, int repeat, auto&& more) {
    std::u16string id = u"b" + std::u16string(1, char16_t(u'0' + i));
    html::element* e = p.find(id.c_str());
    if (!e) return;
    html::style& s = p.own_style(e);
    s.background.image.base = pic.ptr();
    s.background.repeat = repeat;
    more(s.background);
  };
  using html::length_value;
  auto px = [](double v) { return length_value::make(v, length_value::px); };
  auto none = [](html::image_layer&) {};
  set(0, html::repeat_both, none);
  set(1, html::repeat_none, [&](html::image_layer& l) { l.position[0] = px(10), l.position[1] = px(10); });
  set(2, html::repeat_x, [&](html::image_layer& l) { l.position[0] = px(10), l.position[1] = px(10); });
  set(3, html::repeat_y, [&](html::image_layer& l) { l.position[0] = px(10), l.position[1] = px(10); });
  set(4, html::repeat_stretch, none);
  set(5, html::repeat_expand, [&](html::image_layer& l) {
    for (auto& q : l.position) q = px(6);
  });
  set(6, html::repeat_none, [&](html::image_layer& l) { l.size[0] = length_value::make_keyword(length_value::kw_cover); });
  set(7, html::repeat_none, [&](html::image_layer& l) {
    l.size[0] = length_value::make_keyword(length_value::kw_contain);
    l.position[0] = length_value::make(50, length_value::percent);
  });
  set(8, html::repeat_expand | html::repeat_stretch_top, [&](html::image_layer& l) {
    for (auto& q : l.position) q = px(6);
  });
  return p.render();
}

scenes::registrar borders_scene({"decor_borders",
                                 "border styles by row, widths 1, 3, 8 square then rounded; top red, right green, "
                                 "bottom blue, left orange; rounded rings orange",
                                 borders});
scenes::registrar outlines_scene(
    {"decor_outlines", "outline styles by row, widths 1, 3, 8 square then rounded, offset 2px, dark blue", outlines});
scenes::registrar shadows_scene(
    {"decor_shadows", "rounded boxes: outer, inset, spread ring, red negative spread, a wide nine-slice shadow",
     shadows});
scenes::registrar gradients_scene(
    {"decor_gradients", "linear by angle, side and from a point; radial ellipse and circle in the four sizes",
     gradients});
scenes::registrar repeats_scene(
    {"decor_repeats", "repeat, no-repeat, repeat-x, repeat-y, stretch, expand; cover, contain, expand stretch-top",
     repeats});

}  // namespace
