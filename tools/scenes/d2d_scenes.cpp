// Scenes of the default backend's surface, drawn through a bitmap-bits surface: strokes (caps,
// joins, dash styles), gradients, transforms, image interpolation and tiling, clips, and invalid
// input among valid drawing.
#include <cmath>

#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/d2d/application.h"
#include "gool/d2d/graphics.h"
#include "gool/expansion.h"
#include "gool/path.h"
#include "tools/scenes/d2d_render.h"
#include "tools/scenes/painted_bitmap.h"
#include "tools/scenes/scene.h"

namespace {

using gool::argb;
using gool::pointf;
using gool::rect;
using scenes::painted;

// Draws into a w × h bitmap cleared to opaque white and answers its pixels.
template <typename F>
png_io::picture render(int w, int h, F draw) {
  return scenes::render_d2d(w, h, draw);
}

// Rows of dashed lines (solid, dash, dot, dash-dot, dash-dot-dot, custom {3, 1, 1, 1}) at widths
// 1, 3 and 8 with flat caps, dash-dot with round caps at widths 3 and 8; then a column of caps
// (flat, square, round) on thick lines, and the
// three joins on a zigzag.
png_io::picture strokes() {
  return render(320, 260, [](gool::graphics& g) {
    g.set_stroke_color(0xFF203080);
    const float widths[] = {1, 3, 8};
    for (int wi = 0; wi < 3; ++wi) {
      for (int style = 0; style < 6; ++style) {
        const float y = 10 + float(style) * 22 + float(wi) * 0;
        const float x0 = 10 + float(wi) * 100;
        g.set_stroke_width(widths[wi]);
        g.set_line_cap(0);
        if (style == 5) {
          const float custom[] = {3, 1, 1, 1};
          g.set_dash_pattern(tool::slice<float>(custom, 4), 0);
        } else {
          g.set_dash_style(style);
        }
        g.draw_line({x0, y}, {x0 + 90, y});
      }
    }
    // Dash-dot with round caps: the dots show as discs.
    g.set_line_cap(2);
    g.set_dash_style(3);
    g.set_stroke_width(3);
    g.draw_line({110, 135}, {200, 135});
    g.set_stroke_width(8);
    g.draw_line({210, 135}, {300, 135});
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
  });
}

gool::linear_brush rainbow(pointf a, pointf b) {
  gool::linear_brush br;
  br.start = a;
  br.end = b;
  br.add_stop(0xFFE04040, 0);
  br.add_stop(0xFFE0E040, 0.5f);
  br.add_stop(0xFF4040E0, 1);
  return br;
}

// A linear gradient clamped past its ends, a circular and an elliptical radial gradient with an
// offset origin, and one cached brush used shifted by 30 pixels, then plain.
png_io::picture gradients() {
  return render(300, 200, [](gool::graphics& g) {
    g.fill_rect_gradient(rainbow({40, 0}, {100, 0}), {10, 10, 139, 59});
    gool::radial_brush circle;
    circle.center = {210, 35};
    circle.radii = {30, 30};
    circle.add_stop(0xFFFFFFFF, 0);
    circle.add_stop(0xFF206020, 1);
    g.fill_rect_gradient(circle, {160, 5, 259, 64});
    gool::radial_brush ellipse = circle;
    ellipse.stops = tool::array<gool::color_stop>(circle.stops.head(), circle.stops.size());
    ellipse.center = {75, 130};
    ellipse.radii = {60, 25};
    ellipse.origin_offset = {20, -10};
    g.fill_rect_gradient(ellipse, {10, 90, 139, 169});
    gool::linear_brush shifted = rainbow({160, 0}, {260, 0});
    shifted.matrix = gool::affine::translation(30, 0);
    g.set_fill_linear(shifted);
    g.rectangle({160, 90}, {120, 40}, false, true);
    g.set_fill_linear(rainbow({160, 0}, {260, 0}));
    g.rectangle({160, 140}, {120, 40}, false, true);
  });
}

// The same outlined square with a corner marker rotated by 30°, scaled by (1.5, 0.5) and skewed
// by (20°, 0) about its centre, over a grey copy left untransformed.
png_io::picture transforms() {
  return render(330, 120, [](gool::graphics& g) {
    g.set_stroke_width(2);
    for (int i = 0; i < 3; ++i) {
      const pointf c(55 + float(i) * 110, 60);
      g.reset_transform();
      g.set_fill_color(0xFFD0D0D0);
      g.set_stroke_color(0);
      g.rectangle({c.x - 30, c.y - 30}, {60, 60}, false, true);
      if (i == 0) g.rotate(float(M_PI / 6), c);
      if (i == 1) g.scale({1.5f, 0.5f}, c);
      if (i == 2) g.skew({20, 0}, c);
      g.set_fill_color(0);
      g.set_stroke_color(0xFF2040A0);
      g.rectangle({c.x - 30, c.y - 30}, {60, 60}, true, false);
      g.set_fill_color(0xFFC03030);
      g.rectangle({c.x - 30, c.y - 30}, {15, 15}, false, true);
    }
  });
}

// A 4 × 4 checker scaled to 60 × 60 with nearest, linear and high-quality filtering; a
// quadrant tile repeated from the offset (5, 3); a 30 × 30 frame expanded into 60 × 40 under a
// scale of 1.5 without seams.
png_io::picture images() {
  auto checker = painted(4, 4, [](int x, int y) {
    return (x + y) % 2 ? 0xFF202020u : (x < 2 ? 0xFFE04040u : 0xFF40A0E0u);
  });
  auto tile = painted(16, 16, [](int x, int y) -> argb {
    if (x == 0 || y == 0) return 0xFF202020;
    return y < 8 ? (x < 8 ? 0xFFE04040 : 0xFF40B040) : (x < 8 ? 0xFF4060E0 : 0xFFE0C020);
  });
  auto frame = painted(30, 30, [](int x, int y) -> argb {
    const bool edge = x < 10 || x >= 20 || y < 10 || y >= 20;
    return edge ? ((x + y) % 4 < 2 ? 0xFF306090 : 0xFF90C0E0) : 0xFFF0E0A0;
  });
  return render(290, 160, [&](gool::graphics& g) {
    for (int mode = 0; mode < 3; ++mode) {
      g.set_image_rendering(mode == 0 ? 1 : mode == 1 ? 0 : 2);
      g.draw_image_in_int(checker, {10 + mode * 70, 10, 69 + mode * 70, 69}, 255);
    }
    gool::point origin(5, 3);
    g.draw_image_tiled(tile, {10, 85, 119, 149}, {0, 0, 15, 15}, origin, {});
    g.set_image_rendering(0);
    g.scale({1.5f, 1.5f}, {0, 0});
    const gool::expansion_params tiled{10, 10, 10, 10, 0, 0, 0, 0, 0};
    g.draw_image_expanded(frame, {90, 58, 149, 97}, tiled, {});
  });
}

// Nested rectangle clips (the second inside the first), a rectangle faded to opacity 128 over a
// stripe, and a clip under a rotation (its device bounding box).
png_io::picture clips() {
  return render(300, 110, [](gool::graphics& g) {
    gool::graphics::clip_record outer, inner, turned;
    g.push_clip_rect({10, 10, 89, 89}, outer);
    g.push_clip_rect({50, 30, 129, 69}, inner);
    g.fill_rect(0xFF3060C0, {0, 0, 299, 109});
    g.pop_clip();
    g.fill_rect(0xFFE0A030, {10, 80, 129, 89});
    g.pop_clip();
    g.fill_rect(0xFF404040, {110, 45, 289, 55});
    g.push_layer({120, 20, 189, 89}, 128, nullptr);
    g.fill_rect(0xFFC02020, {110, 10, 199, 99});
    g.pop_layer();
    g.rotate(float(M_PI / 4), {245, 55});
    g.push_clip_rect({225, 35, 264, 74}, turned);
    g.reset_transform();
    g.fill_rect(0xFF30A050, {200, 0, 299, 109});
    g.pop_clip();
  });
}

// Drawing with a zero scale, a negative dash and NaN coordinates among valid drawing: only the
// valid parts show (a blue frame, a green bar, a red disc), and drawing goes on afterwards.
png_io::picture invalid_input() {
  return render(120, 80, [](gool::graphics& g) {
    g.set_stroke_color(0xFF2040C0);
    g.set_stroke_width(2);
    g.rectangle({2, 2}, {116, 76}, true, false);
    g.save();
    g.scale({0, 0}, {60, 40});
    g.set_fill_color(0xFF000000);
    g.rectangle({0, 0}, {120, 80}, false, true);
    g.restore();
    const float negative[] = {4, -2};
    g.set_dash_pattern(tool::slice<float>(negative, 2), 0);
    g.draw_line({10, 60}, {110, 60});
    g.set_dash_style(0);
    g.set_fill_color(0xFF000000);
    g.ellipse({NAN, 20}, {10, 10}, true, true);
    const pointf bad[] = {{10, 10}, {INFINITY, 30}, {50, 50}};
    g.polygon(tool::slice<pointf>(bad, 3), true, true);
    g.fill_rect(0xFF30A050, {10, 30, 109, 39});
    g.set_fill_color(0xFFC03030);
    g.set_stroke_color(0);
    g.ellipse({60, 60}, {8, 8}, false, true);
  });
}

scenes::registrar strokes_scene({"d2d_strokes",
                                 "dash styles solid, dash, dot, dash-dot, dash-dot-dot and custom "
                                 "{3,1,1,1} at widths 1, 3 and 8, round-capped dash-dot; flat, "
                                 "square and round caps; miter, bevel and round joins",
                                 strokes});
scenes::registrar gradients_scene({"d2d_gradients",
                                   "a clamped linear gradient, a circular and an elliptical radial "
                                   "gradient with an offset origin, one cached brush shifted by 30 "
                                   "then plain",
                                   gradients});
scenes::registrar transforms_scene({"d2d_transforms",
                                    "a square rotated by 30 degrees, scaled by (1.5, 0.5) and "
                                    "skewed by 20 degrees about its centre, over grey copies",
                                    transforms});
scenes::registrar images_scene({"d2d_images",
                                "a 4x4 checker scaled with nearest, linear and high-quality "
                                "filtering; a tile repeated from (5, 3); a frame expanded under a "
                                "scale of 1.5 without seams",
                                images});
scenes::registrar clips_scene({"d2d_clips",
                               "nested rectangle clips, a layer at opacity 128, a clip under a "
                               "45-degree rotation as its bounding box",
                               clips});
scenes::registrar invalid_scene({"d2d_invalid_input",
                                 "zero scale, negative dash and NaN points among valid drawing: "
                                 "a blue frame, a green bar and a red disc only",
                                 invalid_input});

}  // namespace
