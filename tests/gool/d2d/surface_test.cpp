// The surface's fills, strokes, brushes, states and transforms, read back from drawn bitmaps.
#include <gtest/gtest.h>

#include <cmath>

#include "gool/brush.h"
#include "gool/clip_guard.h"
#include "gool/path.h"
#include "tests/gool/d2d/surface_fixture.h"

namespace {

using d2d_test::drawn;
using d2d_test::pixel;
using gool::pointf;

// Inclusive rectangles cover their right and bottom pixels, and nothing beyond.
TEST(d2d_surface, fill_rect_is_inclusive) {
  auto b = drawn(10, 10, [](d2d::graphics& g) { g.fill_rect(0xFFFF0000, {2, 3, 5, 6}); });
  ASSERT_TRUE(b);
  EXPECT_EQ(pixel(b, 2, 3), 0xFFFF0000u);
  EXPECT_EQ(pixel(b, 5, 6), 0xFFFF0000u);
  EXPECT_EQ(pixel(b, 6, 6), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(b, 5, 7), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(b, 1, 3), 0xFFFFFFFFu);
}

// Colour 0 is no fill: shapes asked to fill draw nothing; a transparent colour is a brush that
// paints nothing visible; only a visible colour changes pixels. The stroke needs a width.
TEST(d2d_surface, fill_and_stroke_setters) {
  struct {
    gool::argb fill, stroke;
    float width;
    gool::argb centre, edge;
  } cases[] = {
      {0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF},
      {0x00FFFFFF, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF},
      {0xFF00FF00, 0, 0, 0xFF00FF00, 0xFFFFFFFF},
      {0, 0xFF0000FF, 0, 0xFFFFFFFF, 0xFFFFFFFF},
      {0, 0xFF0000FF, 2, 0xFFFFFFFF, 0xFF0000FF},
  };
  for (const auto& c : cases) {
    auto b = drawn(20, 20, [&](d2d::graphics& g) {
      g.set_fill_color(c.fill);
      g.set_stroke_color(c.stroke);
      g.set_stroke_width(c.width);
      g.rectangle({4, 4}, {12, 12}, true, true);
    });
    EXPECT_EQ(pixel(b, 10, 10), c.centre) << std::hex << c.fill << " " << c.stroke;
    EXPECT_EQ(pixel(b, 3, 10), c.edge) << std::hex << c.fill << " " << c.stroke;
  }
}

gool::linear_brush red_to_blue(float x0, float x1) {
  gool::linear_brush b;
  b.start = {x0, 0};
  b.end = {x1, 0};
  b.add_stop(0xFFFF0000, 0);
  b.add_stop(0xFF0000FF, 1);
  return b;
}

// A cached gradient keeps no transform from one use to the next: drawn without its transform
// after a shifted use, and stroked after a transformed fill, it paints as a fresh surface does.
TEST(d2d_surface, cached_gradient_takes_each_uses_transform) {
  auto fresh = drawn(40, 10, [](d2d::graphics& g) {
    g.set_fill_linear(red_to_blue(0, 40));
    g.rectangle({0, 0}, {40, 10}, false, true);
  });
  auto reused = drawn(40, 10, [](d2d::graphics& g) {
    gool::linear_brush shifted = red_to_blue(0, 40);
    shifted.matrix = gool::affine::translation(20, 0);
    g.set_fill_linear(shifted);
    g.rectangle({0, 0}, {40, 10}, false, true);
    g.set_fill_linear(red_to_blue(0, 40));  // equal brush, identity transform
    g.rectangle({0, 0}, {40, 10}, false, true);
  });
  auto stroked = drawn(40, 10, [](d2d::graphics& g) {
    gool::linear_brush shifted = red_to_blue(0, 40);
    shifted.matrix = gool::affine::translation(20, 0);
    g.set_fill_linear(shifted);
    g.set_stroke_linear(red_to_blue(0, 40));
    g.rectangle({0, 0}, {40, 10}, false, true);
  });
  for (int x : {2, 15, 30, 38}) {
    EXPECT_EQ(pixel(reused, x, 5), pixel(fresh, x, 5)) << x;
    // The fill kept its own shift although the stroke's hand-out was plain.
    EXPECT_EQ(pixel(stroked, x, 5), x < 20 ? 0xFFFF0000u : pixel(fresh, x - 20, 5)) << x;
  }
  EXPECT_NE(pixel(fresh, 2, 5), pixel(fresh, 38, 5));
}

TEST(d2d_surface, gradient_cache_evicts_oldest_past_512) {
  drawn(4, 4, [](d2d::graphics& g) {
    for (int i = 0; i < 513; ++i) g.fill_rect_gradient(red_to_blue(0, float(1 + i)), {0, 0, 3, 3});
    EXPECT_EQ(g.linear_cache().size(), 512u);
    EXPECT_LT(g.linear_cache().find(red_to_blue(0, 1)), 0);
    EXPECT_EQ(g.linear_cache().find(red_to_blue(0, 2)), 0);
    EXPECT_EQ(g.linear_cache().find(red_to_blue(0, 513)), 511);
    g.fill_rect_gradient(red_to_blue(0, 1), {0, 0, 3, 3});  // built anew, evicting the next
    EXPECT_EQ(g.linear_cache().find(red_to_blue(0, 1)), 511);
    EXPECT_LT(g.linear_cache().find(red_to_blue(0, 2)), 0);
  });
}

// A gradient that cannot be built stays cached as an empty slot and draws nothing, twice.
TEST(d2d_surface, failed_gradient_is_an_empty_slot) {
  auto b = drawn(10, 10, [](d2d::graphics& g) {
    gool::linear_brush bad = red_to_blue(0, 10);
    bad.stops[0].position = -INFINITY;
    g.fill_rect_gradient(bad, {0, 0, 9, 9});
    g.fill_rect_gradient(bad, {0, 0, 9, 9});
    EXPECT_EQ(g.linear_cache().size(), 1u);
    EXPECT_GE(g.linear_cache().find(bad), 0);
  });
  EXPECT_EQ(pixel(b, 5, 5), 0xFFFFFFFFu);
}

// A stop without a position lies at 0.
TEST(d2d_surface, unset_stop_sits_at_zero) {
  auto b = drawn(40, 4, [](d2d::graphics& g) {
    gool::linear_brush br;
    br.start = {0, 0};
    br.end = {40, 0};
    br.add_stop(0xFF00FF00, gool::color_stop::unset);
    br.add_stop(0xFF00FF00, 0.5f);
    br.add_stop(0xFF0000FF, 1);
    g.fill_rect_gradient(br, {0, 0, 39, 3});
  });
  EXPECT_EQ(pixel(b, 1, 1), 0xFF00FF00u);
  EXPECT_EQ(pixel(b, 19, 1), 0xFF00FF00u);
}

TEST(d2d_surface, save_and_restore) {
  drawn(4, 4, [](d2d::graphics& g) {
    EXPECT_FALSE(g.restore());
    EXPECT_EQ(g.save(), 0);
    g.set_stroke_width(3);
    g.translate({5, 5});
    g.set_line_cap(2);
    EXPECT_EQ(g.save(), 1);
    g.set_stroke_width(7);
    g.scale({2, 2}, {0, 0});
    g.restore_to(0);
    EXPECT_EQ(g.line_cap(), 0);
    EXPECT_TRUE(g.transform().is_identity());
    EXPECT_FALSE(g.restore());
  });
}

TEST(d2d_surface, is_transformed) {
  struct {
    gool::affine m;
    bool expected;
  } cases[] = {
      {gool::affine::identity(), false},
      {gool::affine::translation(10, 5.005f), false},
      {gool::affine::translation(0.5f, 0), true},
      {gool::affine::translation(-0.5f, 0), true},
      {gool::affine::scaling(2, 2), true},
      {gool::affine::rotation(float(M_PI / 2)), false},
  };
  drawn(4, 4, [&](d2d::graphics& g) {
    for (const auto& c : cases) {
      g.reset_transform();
      g.transform_by(c.m);
      EXPECT_EQ(g.is_transformed(), c.expected) << c.m.dx << " " << c.m.m11;
    }
  });
}

TEST(d2d_surface, image_rendering_modes) {
  drawn(4, 4, [](d2d::graphics& g) {
    const int set[] = {1, 2, 7, 0}, got[] = {1, 2, 0, 0};
    for (int i = 0; i < 4; ++i) {
      g.set_image_rendering(set[i]);
      EXPECT_EQ(g.image_rendering(), got[i]) << set[i];
    }
  });
}

TEST(d2d_surface, set_offset_moves_clip_and_translates) {
  auto b = drawn(30, 30, [](d2d::graphics& g) {
    EXPECT_EQ(g.set_offset({10, 20}), gool::point(0, 0));
    EXPECT_EQ(g.clip_box(), gool::rect(-10, -20, 19, 9));
    EXPECT_EQ(g.transform(), gool::affine::translation(10, 20));
    g.fill_rect(0xFF000000, {0, 0, 1, 1});
  });
  EXPECT_EQ(pixel(b, 10, 20), 0xFF000000u);
  EXPECT_EQ(pixel(b, 0, 0), 0xFFFFFFFFu);
}

// clear_rect makes its inclusive rectangle transparent; the antialias switch answers the mode it
// replaced; tags and ClearType go to the target.
TEST(d2d_surface, clear_antialias_tags) {
  auto b = drawn(10, 10, [](d2d::graphics& g) {
    g.clear_rect({2, 2, 4, 4});
    EXPECT_TRUE(g.set_antialias(false));
    EXPECT_FALSE(g.set_antialias(true));
    EXPECT_TRUE(g.set_antialias(true));
    g.set_tag(77);
    EXPECT_EQ(g.get_tag(), 77u);
    g.set_cleartype();
    EXPECT_EQ(g.target()->text_antialias(), pal::gfx2d::text_antialias_mode::cleartype);
    g.reset_cleartype();
    EXPECT_EQ(g.target()->text_antialias(), pal::gfx2d::text_antialias_mode::grayscale);
  });
  EXPECT_EQ(pixel(b, 2, 2), 0u);
  EXPECT_EQ(pixel(b, 4, 4), 0u);
  EXPECT_EQ(pixel(b, 5, 4), 0xFFFFFFFFu);
}

// Transforms given to the surface apply before the current one.
TEST(d2d_surface, transforms_compose_before_current) {
  drawn(4, 4, [](d2d::graphics& g) {
    g.translate({10, 0});
    g.scale({2, 2}, {0, 0});
    EXPECT_EQ(g.world_to_screen({1, 1}), pointf(12, 2));
    g.reset_transform();
    g.rotate(float(M_PI / 2), {10, 10});
    pointf p = g.world_to_screen({20, 10});
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 20, 1e-4);
    p = g.screen_to_world(p);
    EXPECT_NEAR(p.x, 20, 1e-4);
    g.reset_transform();
    g.scale({0, 0}, {0, 0});
    EXPECT_EQ(g.screen_to_world({3, 4}), pointf(3, 4));
  });
}

// Dashes given while the width is 0 stay in pixels; a later width does not rescale them, and the
// style built then divides the offset by the width of that moment.
TEST(d2d_surface, dash_pattern_and_width) {
  drawn(4, 4, [](d2d::graphics& g) {
    const float dashes[] = {4, 2};
    g.set_dash_pattern(tool::slice<float>(dashes, 2), 2);
    g.set_stroke_width(2);
    pal::gfx2d::stroke_style* s = g.current_stroke_style();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->dashes(), (std::vector<float>{4, 2}));
    EXPECT_EQ(s->properties().dash_offset, 1);
    g.set_dash_pattern(tool::slice<float>(dashes, 2), 0);
    ASSERT_TRUE(g.current_stroke_style());
    EXPECT_EQ(g.current_stroke_style()->dashes(), (std::vector<float>{2, 1}));
    // Dots with flat caps get square dash caps.
    g.set_dash_style(2);
    EXPECT_EQ(g.current_stroke_style()->properties().dash_cap, pal::gfx2d::cap_style::square);
  });
}

// A 1-pixel dashed line: 3 on, 3 off from the rectangle's top; alpha 0 draws nothing.
TEST(d2d_surface, v_and_h_dashes) {
  auto b = drawn(12, 12, [](d2d::graphics& g) {
    int offset = int(0x80000000);
    g.draw_v_dashes({2, 0, 2, 11}, 0xFF000000, 3, 6, &offset);
    g.draw_h_dashes({0, 8, 11, 8}, 0x00000000, 3, 6, &offset);
  });
  for (int y = 0; y < 12; ++y)
    EXPECT_EQ(pixel(b, 2, y), y % 6 < 3 ? 0xFF000000u : 0xFFFFFFFFu) << y;
  for (int x = 0; x < 12; ++x) EXPECT_EQ(pixel(b, x, 8), x == 2 ? 0xFF000000u : 0xFFFFFFFFu) << x;
}

// A path clip pushes no device clip, so its pop leaves the enclosing rectangle clip in force.
TEST(d2d_surface, clip_records_pop_what_they_pushed) {
  auto b = drawn(20, 20, [](d2d::graphics& g) {
    gool::graphics::clip_record outer, inner;
    g.push_clip_rect({0, 0, 9, 19}, outer);
    tool::handle<gool::path> p = g.create_path();
    p->add_rect({0, 0}, {20, 20});
    g.push_clip_path(p, inner);
    g.pop_clip();
    g.fill_rect(0xFF000000, {0, 0, 19, 19});
    g.pop_clip();
    EXPECT_EQ(g.clip_box(), gool::rect(0, 0, 19, 19));
  });
  EXPECT_EQ(pixel(b, 5, 5), 0xFF000000u);
  EXPECT_EQ(pixel(b, 15, 5), 0xFFFFFFFFu);
}

// Invalid input draws nothing and leaves the surface working.
TEST(d2d_surface, invalid_input_leaves_surface_working) {
  auto b = drawn(20, 20, [](d2d::graphics& g) {
    g.set_fill_color(0xFFFF0000);
    g.set_stroke_color(0xFFFF0000);
    g.set_stroke_width(2);
    g.save();
    g.scale({0, 0}, {0, 0});
    g.rectangle({0, 0}, {20, 20}, true, true);
    g.restore();
    const float negative[] = {2, -1};
    g.set_dash_pattern(tool::slice<float>(negative, 2), 0);
    g.draw_line({0, 10}, {20, 10});
    g.set_dash_style(0);
    g.ellipse({NAN, 5}, {3, 3}, true, true);
    g.draw_line({INFINITY, 0}, {5, 5});
    const pointf points[] = {{0, 0}, {NAN, 3}, {19, 19}};
    g.polygon(tool::slice<pointf>(points, 3), true, true);
    EXPECT_TRUE(g.target()->usable());
    g.fill_rect(0xFF0000FF, {15, 15, 19, 19});
  });
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) ASSERT_EQ(pixel(b, x, y), 0xFFFFFFFFu) << x << "," << y;
  EXPECT_EQ(pixel(b, 17, 17), 0xFF0000FFu);
}

}  // namespace
