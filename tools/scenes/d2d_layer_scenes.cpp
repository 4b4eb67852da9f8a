// Scenes of the default backend's layers, filters, combined paths, path images and the stock
// shapes, drawn through a bitmap-bits surface.
#include <cmath>
#include <functional>
#include <string>

#include "gool/brush.h"
#include "gool/filter_graph_builder.h"
#include "gool/path.h"
#include "gool/path_image.h"
#include "gool/stock_image.h"
#include "tools/scenes/d2d_render.h"
#include "tools/scenes/painted_bitmap.h"
#include "tools/scenes/scene.h"

namespace {

using gool::pointf;
using gool::rect;
using builder = gool::filter_graph_builder;
constexpr float pi = 3.1415927f;

// A small colourful motif in the 48 x 48 square at (x, y): a red disc, a green bar and a blue
// half-transparent square.
void motif(gool::graphics& g, float x, float y) {
  g.set_stroke_color(0);
  g.set_fill_color(0xFFE03020);
  g.ellipse({x + 18, y + 18}, {14, 14}, false, true);
  g.fill_rect(0xFF20A040, rect(int(x) + 4, int(y) + 34, int(x) + 44, int(y) + 41));
  g.set_fill_color(0x802040E0);
  g.rectangle({x + 24, y + 14}, {20, 20}, false, true);
}

// Each filter alone, then blur(4) followed by grayscale(1), brightness(1) and no filter, in cells
// of 64 x 64, five to a row.
png_io::picture filters() {
  const std::function<bool(builder&)> cases[] = {
      [](builder& b) { return b.blur(4); },
      [](builder& b) { return b.brightness(0.5f); },
      [](builder& b) { return b.contrast(2); },
      [](builder& b) { return b.grayscale(1); },
      [](builder& b) { return b.hue_rotate(pi / 2); },
      [](builder& b) { return b.invert(); },
      [](builder& b) { return b.opacity(0.5f); },
      [](builder& b) { return b.saturate(3); },
      [](builder& b) { return b.sepia(1); },
      [](builder& b) { return b.drop_shadow(4, 4, 2, 0, 0xA0000000u); },
      [](builder& b) { return b.blur(4) && b.grayscale(1); },
      [](builder& b) { return b.brightness(1); },
      nullptr,
  };
  return scenes::render_d2d(320, 192, [&](gool::graphics& g) {
    int i = 0;
    for (const auto& c : cases) {
      const int x = (i % 5) * 64, y = (i / 5) * 64;
      g.push_layer(rect(x, y, x + 63, y + 63), 255, c);
      motif(g, float(x + 6), float(y + 6));
      g.pop_layer();
      ++i;
    }
  });
}

tool::handle<gool::path> circle(gool::graphics& g, float cx, float cy, float r) {
  tool::handle<gool::path> p = g.create_path();
  p->move_to({cx + r, cy}, false);
  gool::arc_to_path(*p, {cx, cy}, {r, r}, 0, 2 * pi);
  p->close();
  return p;
}

// Union, intersection, exclusive or and difference of two overlapping circles, filled, with the
// circles outlined in grey.
png_io::picture combine() {
  return scenes::render_d2d(360, 100, [](gool::graphics& g) {
    const gool::argb colours[] = {0xFF3060C0, 0xFFC03060, 0xFF30A060, 0xFFC08020};
    for (int mode = 0; mode < 4; ++mode) {
      const float x = 90.0f * float(mode);
      tool::handle<gool::path> a = circle(g, x + 35, 50, 28), b = circle(g, x + 55, 50, 28);
      tool::handle<gool::path> c = a->combine(mode, b);
      if (c) g.fill_path(colours[mode], c);
      g.set_fill_color(0);
      g.set_stroke_color(0xFF808080);
      g.set_stroke_width(1);
      g.draw_path(a, true, false);
      g.draw_path(b, true, false);
    }
  });
}

// "M0,0 L50%,100%" drawn into 200 x 100 (from the top-left corner to the bottom middle) and a frame
// drawn with "E" coordinates 10 in from every edge of a second 200 x 100 box, in black lines.
png_io::picture path_images() {
  return scenes::render_d2d(200, 210, [](gool::graphics& g) {
    tool::handle<gool::path_image> line = new gool::path_image(tool::chars("M0,0 L50%,100%"));
    line->draw(g, gool::rectf(0, 0, 199, 99), rect(), 255);
    tool::handle<gool::path_image> frame =
        new gool::path_image(tool::chars("E M 10 10 L -10 10 L -10 -10 L 10 -10 Z"));
    frame->draw(g, gool::rectf(0, 110, 199, 209), rect(), 255);
  });
}

// A path layer shaped as a five-pointed star at opacity 200 over stripes; a mask layer with a
// radial alpha ramp, then the same mask inverted.
png_io::picture path_and_mask_layers() {
  return scenes::render_d2d(300, 100, [](gool::graphics& g) {
    for (int x = 0; x < 300; x += 20) g.fill_rect(0xFFE0E0E0, rect(x, 0, x + 9, 99));
    tool::handle<gool::path> star = g.create_path();
    for (int i = 0; i < 10; ++i) {
      const float a = -pi / 2 + float(i) * pi / 5, r = i % 2 ? 18.0f : 45.0f;
      pointf p(50 + r * std::cos(a), 52 + r * std::sin(a));
      if (i == 0)
        star->move_to(p, false);
      else
        star->line_to(p, false);
    }
    star->close();
    g.push_path_layer(star, 200);
    g.fill_rect(0xFF2050D0, rect(0, 0, 99, 99));
    g.fill_rect(0xFFD05020, rect(0, 50, 99, 99));
    g.pop_layer();

    tool::handle<gool::bitmap> mask = scenes::painted(300, 100, [](int x, int y) {
      const float d = std::hypot(float(x % 100) - 50, float(y) - 50);
      const uint32_t a = d >= 45 ? 0 : uint32_t(255 * (1 - d / 45));
      return a << 24;
    });
    for (int k = 0; k < 2; ++k) {
      const int left = 100 + 100 * k;
      g.push_layer(rect(left, 0, left + 99, 99), 255, nullptr);
      g.push_mask_layer(mask, k == 0, 255);
      g.fill_rect(0xFF209050, rect(left, 0, left + 99, 99));
      g.pop_layer();
      g.pop_layer();
    }
  });
}

// The stock glyphs filled and hollow in 14 x 14 boxes; connectors with arrow and circle caps;
// stars of five and eight rays; arcs of a quarter, a half and three quarters, stroked and filled.
png_io::picture stock_shapes() {
  return scenes::render_d2d(340, 200, [](gool::graphics& g) {
    const char* names[] = {"arrow-left", "arrow-right", "arrow-down", "arrow-up", "arrow-ne",
                           "arrow-se", "arrow-sw", "arrow-nw", "arrow-n", "arrow-s", "arrow-w",
                           "arrow-e", "checkmark", "cross-x", "disk", "block", "chevron-right",
                           "chevron-left", "chevron-up", "chevron-down"};
    int i = 0;
    for (const char* n : names) {
      for (int hollow = 0; hollow < 2; ++hollow) {
        std::string name = std::string(n) + (hollow ? "-hollow" : "");
        gool::stock_image* img = gool::stock_image::get(tool::chars(name.c_str()));
        if (!img) continue;
        const float x = 4 + float(i % 20) * 16.5f, y = 4 + float(hollow) * 18;
        img->draw(g, gool::rectf(x, y, x + 13, y + 13), rect(), 255);
      }
      ++i;
    }
    g.set_stroke_color(0xFF303030);
    g.set_stroke_width(2);
    gool::connector_cap arrow{gool::connector_cap::arrow, 8, 10};
    gool::connector_cap dot{gool::connector_cap::circle, 6, 6};
    gool::connector_cap none;
    g.draw_connector({20, 60}, {140, 60}, none, arrow);
    g.draw_connector({20, 85}, {140, 110}, dot, arrow);
    g.draw_connector({140, 135}, {20, 135}, dot, dot);
    g.set_fill_color(0xFFE0B020);
    g.set_stroke_color(0xFF805000);
    g.set_stroke_width(1.5f);
    g.star({190, 90}, {12, 12}, {30, 30}, -pi / 2, 5, true, true);
    g.star({260, 90}, {16, 16}, {30, 26}, 0, 8, true, true);
    g.set_fill_color(0xFF60A0E0);
    g.set_stroke_color(0xFF203060);
    const float sweeps[] = {pi / 2, pi, 1.5f * pi};
    for (int k = 0; k < 3; ++k)
      g.arc({190 + 60 * float(k), 165}, {24, 20}, -pi / 4, sweeps[k], true, k != 1);
  });
}

scenes::registrar filters_scene(
    {"d2d_filters",
     "a motif under blur(4), brightness(0.5), contrast(2), grayscale(1), hue-rotate(90deg), "
     "invert, opacity(0.5), saturate(3), sepia, drop-shadow(4 4 2), blur(4) then grayscale(1), "
     "brightness(1) and no filter",
     filters});
scenes::registrar combine_scene({"d2d_combine",
                                 "union, intersection, exclusive or and difference of two "
                                 "overlapping circles, with the circles outlined",
                                 combine});
scenes::registrar path_images_scene({"d2d_path_images",
                                     "\"M0,0 L50%,100%\" in 200x100 and a frame 10 in from every "
                                     "edge written with \"E\" coordinates",
                                     path_images});
scenes::registrar path_mask_scene({"d2d_path_mask_layers",
                                   "a star-shaped path layer at opacity 200 over stripes; a "
                                   "radial mask layer, then the same mask inverted",
                                   path_and_mask_layers});
scenes::registrar stock_scene({"d2d_stock_shapes",
                               "stock glyphs filled and hollow, connectors with arrow and circle "
                               "caps, stars of five and eight rays, arcs of a quarter, a half "
                               "and three quarters",
                               stock_shapes});

}  // namespace
