// Scenes drawn through gool::graphics, so that each runs on either backend. The "gdi_agree_*"
// scenes draw what both backends draw alike (compared with each other by the tests); the other
// "gdi_*" scenes show what the GDI+ backend draws its own way (pens and dash patterns, pixel
// centres, half-pixel shapes, figures that connect, layers without clip or filter, scaling about
// the origin), kept as reference pictures.
#include <cmath>

#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/graphics.h"
#include "gool/path.h"
#include "tools/scenes/d2d_render.h"
#include "tools/scenes/gdi_render.h"
#include "tools/scenes/gdi_scenes.h"
#include "tools/scenes/painted_bitmap.h"
#include "tools/scenes/scene.h"

namespace scenes {

namespace {

using gool::argb;
using gool::pointf;
using gool::rect;

gool::linear_brush stripes(pointf a, pointf b) {
  gool::linear_brush br;
  br.start = a;
  br.end = b;
  br.add_stop(0xFFE04040, 0);
  br.add_stop(0xFFE0E040, 0.5f);
  br.add_stop(0xFF4040E0, 1);
  return br;
}

gool::radial_brush disc(pointf c, pointf r) {
  gool::radial_brush br;
  br.center = c;
  br.radii = r;
  br.add_stop(0xFFFFFFFF, 0);
  br.add_stop(0xFF40A040, 0.6f);
  br.add_stop(0xFF204080, 1);
  return br;
}

}  // namespace

// Fills and gradients: linear, circular and elliptical radial, and the same as fills under a brush
// transform (both backends apply a brush's transform when it becomes the fill).
void agree_gradients(gool::graphics& g) {
  g.fill_rect(0xFF305080, {5, 5, 44, 44});
  g.fill_rect(0x80C04020, {25, 25, 64, 64});
  g.fill_rect_gradient(stripes({80, 0}, {150, 0}), {70, 5, 169, 54});
  g.fill_rect_gradient(disc({210, 30}, {25, 25}), {180, 5, 239, 54});
  g.fill_rect_gradient(disc({270, 30}, {25, 12}), {245, 5, 299, 54});
  g.fill_rect_gradient(stripes({0, 60}, {0, 110}), {5, 70, 64, 109});
  auto fill_box = [&](float l, float t, float r, float b) {
    const pointf box[] = {{l, t}, {r, t}, {r, b}, {l, b}};
    g.set_stroke_color(0);
    g.polygon(tool::slice<pointf>(box, 4), false, true);
  };
  gool::linear_brush shifted = stripes({80, 0}, {150, 0});
  shifted.matrix = gool::affine::translation(20, 0);
  g.set_fill_linear(shifted);
  fill_box(70, 60, 170, 110);
  gool::radial_brush moved = disc({210, 85}, {25, 25});
  moved.matrix = gool::affine::translation(5, -5);
  g.set_fill_radial(moved);
  fill_box(180, 60, 240, 110);
  gool::radial_brush wide = disc({270, 85}, {25, 12});
  wide.matrix = gool::affine::translation(0, 5);
  g.set_fill_radial(wide);
  fill_box(245, 60, 300, 110);
}

// Nested clips, a layer at opacity 128, a square rotated about its centre, mask layers both ways,
// an image at scale 1 and a polygon.
void agree_layers(gool::graphics& g) {
  gool::graphics::clip_record outer, inner;
  g.push_clip_rect({5, 5, 64, 64}, outer);
  g.push_clip_rect({30, 20, 99, 49}, inner);
  g.fill_rect(0xFF3060C0, {0, 0, 119, 119});
  g.pop_clip();
  g.pop_clip();
  g.fill_rect(0xFF404040, {70, 30, 149, 39});
  g.push_layer({80, 10, 139, 69}, 128, nullptr);
  g.fill_rect(0xFFC02020, {70, 0, 149, 79});
  g.pop_layer();
  g.rotate(0.5f, {190, 40});
  g.fill_rect(0xFF20A060, {170, 20, 209, 59});
  g.reset_transform();
  tool::handle<gool::bitmap> mask = painted(300, 140, [](int x, int) { return x % 20 < 10 ? 0xFF000000u : 0u; });
  g.push_mask_layer(mask, true, 255);
  g.fill_rect(0xFF8040C0, {10, 80, 69, 99});
  g.pop_layer();
  g.push_mask_layer(mask, false, 255);
  g.fill_rect(0xFF40C080, {10, 105, 69, 124});
  g.pop_layer();
  tool::handle<gool::bitmap> checker = painted(20, 20, [](int x, int y) {
    return ((x / 5) + (y / 5)) % 2 ? 0xFF202020u : 0xFFE0E0E0u;
  });
  g.draw_image_at_int(checker, {150, 90}, 255);
  const pointf star[] = {{230, 80}, {245, 130}, {205, 100}, {255, 100}, {215, 130}};
  g.set_fill_color(0xFFC08020);
  g.set_stroke_color(0);
  g.polygon(tool::slice<pointf>(star, 5), false, true);
}

// GDI+ strokes: the dash styles and a custom pattern at widths 1, 3 and 8 with flat dash ends,
// round and square caps, the joins (pens keep a miter limit of 1).
void gdi_strokes(gool::graphics& g) {
  g.set_stroke_color(0xFF203080);
  const float widths[] = {1, 3, 8};
  for (int wi = 0; wi < 3; ++wi)
    for (int style = 0; style < 6; ++style) {
      const float y = 10 + float(style) * 22, x0 = 10 + float(wi) * 100;
      g.set_stroke_width(widths[wi]);
      g.set_line_cap(0);
      if (style == 5) {
        const float custom[] = {6, 2, 2, 2};
        g.set_dash_pattern(tool::slice<float>(custom, 4), 0);
      } else {
        g.set_dash_style(style);
      }
      g.draw_line({x0, y}, {x0 + 90, y});
    }
  g.set_dash_style(0);
  g.set_stroke_width(10);
  g.set_stroke_color(0xFF208040);
  for (int cap = 0; cap < 3; ++cap) {
    g.set_line_cap(cap);
    const float y = 150 + float(cap) * 20;
    g.draw_line({30, y}, {120, y});
  }
  g.set_fill_color(0);
  g.set_stroke_color(0xFF802020);
  g.set_line_cap(0);
  for (int join = 0; join < 3; ++join) {
    g.set_line_join(join, 10);
    const float x = 150 + float(join) * 55;
    tool::handle<gool::path> p = g.create_path();
    p->move_to({x, 240}, false);
    p->line_to({x + 20, 160}, false);
    p->line_to({x + 40, 240}, false);
    g.draw_path(p, true, false);
  }
}

// GDI+ shapes: rounded rectangles with corner boxes a × b, v and h dashes spread evenly,
// ellipses in their 2·r + 1 boxes and rectangles on pixel centres, scaling and shearing about
// the origin, an opacity-255 layer that does not clip, a filter layer drawn unfiltered, figures
// that connect and are filled though open, an image scaled up, and a path layer with a soft edge.
void gdi_shapes(gool::graphics& g) {
  g.fill_rounded_rect(0xFF4070C0, {10, 10, 69, 49}, {16, 16});
  g.fill_rounded_rect(0xFFC07040, {80, 10, 139, 49}, {40, 12});
  g.draw_v_dashes({150, 10, 152, 89}, 0xFF000000, 4, 7, nullptr);
  g.draw_h_dashes({160, 10, 259, 12}, 0xFF000000, 4, 7, nullptr);
  g.set_fill_color(0xFFE0C060);
  g.set_stroke_color(0xFF604000);
  g.set_stroke_width(1);
  g.ellipse({190, 45}, {20, 10}, true, true);
  g.rectangle({220, 30}, {30, 30}, true, true);
  g.save();
  g.scale({2, 1}, {100, 100});  // about the origin
  g.set_fill_color(0xFF40A040);
  g.rectangle({5, 60}, {20, 20}, false, true);
  g.restore();
  g.save();
  g.skew({0.5f, 0}, {100, 100});  // shear factor, about the origin
  g.set_fill_color(0xFFA04040);
  g.rectangle({40, 60}, {20, 20}, false, true);
  g.restore();
  g.push_layer({100, 100, 119, 119}, 255, nullptr);
  g.fill_rect(0xFF8080FF, {90, 95, 139, 129});  // not clipped to the layer
  g.pop_layer();
  g.push_layer({150, 100, 199, 129}, 200, [](gool::filter_graph_builder&) { return true; });
  g.fill_rect(0xFF202020, {160, 105, 189, 124});
  g.pop_layer();
  tool::handle<gool::path> p = g.create_path();
  p->move_to({210, 100}, false);
  p->line_to({240, 100}, false);
  p->end();
  p->line_to({240, 130}, false);  // a new figure: left open, still filled
  p->line_to({210, 130}, false);
  p->move_to({260, 100}, false);
  p->line_to({290, 115}, false);
  p->move_to({260, 130}, false);  // moves inside the open figure: the next line connects
  p->line_to({290, 130}, false);
  g.set_fill_color(0xFF60C0C0);
  g.set_stroke_color(0xFF003030);
  g.set_stroke_width(2);
  g.draw_path(p, true, true);
  tool::handle<gool::path> circle = g.create_path();
  circle->move_to({355, 110}, false);
  circle->arc_by_angles({330, 110}, {25, 25}, 0, 3.1415927f);
  circle->arc_by_angles({330, 110}, {25, 25}, 3.1415927f, 3.1415927f);
  circle->close();
  g.push_path_layer(circle, 255);
  g.fill_rect(0xFFE0A020, {300, 80, 359, 139});
  g.fill_rect(0xFF2080E0, {300, 80, 329, 109});
  g.pop_layer();
  tool::handle<gool::bitmap> small = painted(4, 4, [](int x, int y) {
    return (x + y) % 2 ? 0xFF202020u : 0xFFE04040u;
  });
  g.draw_image_in_int(small, {10, 100, 49, 139}, 255);
}

namespace {

registrar agree_gradients_d2d({"gdi_agree_gradients_d2d",
                               "fills, linear, circular and elliptical gradients with and without "
                               "a brush transform (Direct2D)",
                               [] { return render_d2d(300, 115, agree_gradients); }});
registrar agree_gradients_gdi({"gdi_agree_gradients",
                               "fills, linear, circular and elliptical gradients with and without "
                               "a brush transform (GDI+)",
                               [] { return render_gdi(300, 115, agree_gradients); }});
registrar agree_layers_d2d({"gdi_agree_layers_d2d",
                            "nested clips, a layer at 128, a rotation about a centre, mask layers "
                            "both ways, an image at scale 1, a polygon (Direct2D)",
                            [] { return render_d2d(270, 140, agree_layers); }});
registrar agree_layers_gdi({"gdi_agree_layers",
                            "nested clips, a layer at 128, a rotation about a centre, mask layers "
                            "both ways, an image at scale 1, a polygon (GDI+)",
                            [] { return render_gdi(270, 140, agree_layers); }});
registrar strokes_gdi({"gdi_strokes",
                       "GDI+ dash styles and a custom pattern at widths 1, 3 and 8 with flat dash "
                       "ends; flat, square and round caps; joins with miter limit 1",
                       [] { return render_gdi(320, 260, gdi_strokes); }});
registrar shapes_gdi({"gdi_shapes",
                      "rounded rectangles, v and h dashes, an ellipse and a rectangle on pixel "
                      "centres, scale and shear about the origin, an unclipped opacity-255 layer, "
                      "an unfiltered filter layer, connecting and open filled figures, a scaled "
                      "image, a path layer",
                      [] { return render_gdi(365, 145, gdi_shapes); }});

}  // namespace

}  // namespace scenes
