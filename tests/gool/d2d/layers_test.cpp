// Layers of the backend surface: clips and faded layers, filter layers drawn off-screen and back,
// path and mask layers, and pops that undo exactly what their push did.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gool/d2d/path.h"
#include "gool/filter_graph_builder.h"
#include "tests/gool/d2d/surface_fixture.h"

namespace {

using d2d_test::drawn;
using d2d_test::pixel;
using gool::rect;

constexpr gool::argb white = 0xFFFFFFFF, red = 0xFFFF0000;

bool near(gool::argb a, gool::argb b, int tolerance = 2) {
  for (int s = 0; s < 32; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}

TEST(d2d_layers, opaque_layers_clip_and_faded_layers_blend) {
  auto b = drawn(40, 20, [](d2d::graphics& g) {
    g.push_layer(rect(0, 0, 9, 19), 255, nullptr);
    g.fill_rect(red, rect(0, 0, 39, 19));
    EXPECT_EQ(g.layer_depth(), 1);
    g.pop_layer();
    g.push_layer(rect(20, 0, 29, 19), 128, nullptr);
    g.fill_rect(red, rect(0, 0, 39, 19));
    g.pop_layer();
    EXPECT_EQ(g.layer_depth(), 0);
    g.pop_layer();  // nothing left: nothing happens
  });
  EXPECT_EQ(pixel(b, 9, 5), red);
  EXPECT_EQ(pixel(b, 10, 5), white);
  EXPECT_TRUE(near(pixel(b, 25, 5), 0xFFFF7F7F));
  EXPECT_EQ(pixel(b, 30, 5), white);
}

TEST(d2d_layers, filter_layer_renders_its_rectangle_and_lands_there) {
  // A filter layer over (10, 20)-(109, 69) with a graph that changes nothing: a fill of the whole
  // surface inside it arrives exactly on the layer's 100 x 50 pixels.
  auto b = drawn(130, 90, [](d2d::graphics& g) {
    g.push_layer(rect(10, 20, 109, 69), 255,
                 [](gool::filter_graph_builder& f) { return f.brightness(1); });
    g.fill_rect(red, rect(0, 0, 129, 89));
    g.pop_layer();
  });
  EXPECT_EQ(pixel(b, 10, 20), red);
  EXPECT_EQ(pixel(b, 109, 69), red);
  EXPECT_EQ(pixel(b, 9, 20), white);
  EXPECT_EQ(pixel(b, 10, 19), white);
  EXPECT_EQ(pixel(b, 110, 69), white);
  EXPECT_EQ(pixel(b, 109, 70), white);
}

TEST(d2d_layers, filter_results_reach_the_outer_target_under_its_transform) {
  auto b = drawn(60, 30, [](d2d::graphics& g) {
    g.translate({30, 0});
    // Inverted twice by nested layers: back to red, placed under the outer translation.
    auto invert = [](gool::filter_graph_builder& f) { return f.invert(); };
    g.push_layer(rect(0, 0, 19, 19), 255, invert);
    g.fill_rect(red, rect(0, 0, 19, 19));
    g.push_layer(rect(0, 0, 9, 19), 255, invert);
    g.fill_rect(red, rect(0, 0, 19, 19));
    g.pop_layer();
    g.pop_layer();
    // A graph that is not complete discards the content.
    g.push_layer(rect(0, 20, 19, 29), 255, [](gool::filter_graph_builder&) { return false; });
    g.fill_rect(red, rect(0, 0, 29, 29));
    g.pop_layer();
  });
  EXPECT_EQ(pixel(b, 35, 5), red);           // both inversions
  EXPECT_EQ(pixel(b, 45, 5), 0xFF00FFFFu);   // the outer one only
  EXPECT_EQ(pixel(b, 5, 5), white);          // outside the translated layer
  EXPECT_EQ(pixel(b, 35, 25), white);        // discarded
}

TEST(d2d_layers, brightness_one_leaves_the_content_as_it_is) {
  auto content = [](d2d::graphics& g) {
    g.set_fill_color(0x80FF8000);
    g.ellipse({15, 10}, {12, 8}, false, true);
    g.fill_rect(0xFF2040C0, rect(20, 2, 35, 17));
  };
  auto plain = drawn(40, 20, content);
  auto bright = drawn(40, 20, [&](d2d::graphics& g) {
    g.push_layer(rect(0, 0, 39, 19), 255,
                 [](gool::filter_graph_builder& f) { return f.brightness(1); });
    content(g);
    g.pop_layer();
  });
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_TRUE(near(pixel(bright, x, y), pixel(plain, x, y), 1)) << x << "," << y;
}

TEST(d2d_layers, teardown_finishes_open_filter_layers) {
  // Layers left open when the surface goes: the inner filter layer still reaches the bitmap.
  auto b = drawn(30, 20, [](d2d::graphics& g) {
    g.push_layer(rect(0, 0, 29, 19), 200, nullptr);
    g.push_layer(rect(5, 5, 14, 14), 255,
                 [](gool::filter_graph_builder& f) { return f.invert(); });
    g.fill_rect(red, rect(0, 0, 29, 19));
  });
  EXPECT_TRUE(near(pixel(b, 10, 10), 0xFF37FFFFu));  // cyan at opacity 200 over white
  EXPECT_EQ(pixel(b, 20, 10), white);
}

TEST(d2d_layers, mask_layers_in_both_polarities) {
  // Opaque on the left half, transparent on the right.
  tool::handle<gool::bitmap> mask(new gool::bitmap({20, 10}, true));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) mask->pixels()[y * 20 + x] = 0xFF000000u;
  for (bool use_alpha : {true, false}) {
    auto b = drawn(20, 10, [&](d2d::graphics& g) {
      g.push_mask_layer(mask, use_alpha, 255);
      g.fill_rect(red, rect(0, 0, 19, 9));
      g.pop_layer();
    });
    EXPECT_EQ(pixel(b, 2, 5), use_alpha ? red : white) << use_alpha;
    EXPECT_EQ(pixel(b, 17, 5), use_alpha ? white : red) << use_alpha;
  }
}

TEST(d2d_layers, pops_undo_only_what_their_push_did) {
  // A mask layer without a bitmap pushes a record that pops nothing: the enclosing clip stays.
  auto b = drawn(20, 10, [](d2d::graphics& g) {
    g.push_layer(rect(0, 0, 9, 9), 255, nullptr);
    g.push_mask_layer(nullptr, true, 255);
    EXPECT_EQ(g.layer_depth(), 2);
    g.pop_layer();
    g.fill_rect(red, rect(0, 0, 19, 9));
    g.pop_layer();
  });
  EXPECT_EQ(pixel(b, 5, 5), red);
  EXPECT_EQ(pixel(b, 15, 5), white);
}

TEST(d2d_layers, path_layers_clip_to_the_fill) {
  auto b = drawn(40, 40, [](d2d::graphics& g) {
    tool::handle<gool::path> circle = g.create_path();
    circle->move_to({35, 20}, false);
    gool::arc_to_path(*circle, {20, 20}, {15, 15}, 0, 6.2831853f);
    circle->close();
    g.push_path_layer(circle, 255);
    g.fill_rect(red, rect(0, 0, 39, 39));
    g.pop_layer();
    // A path never written shows nothing.
    tool::handle<gool::path> empty = g.create_path();
    g.push_path_layer(empty, 255);
    g.fill_rect(0xFF0000FF, rect(0, 0, 39, 39));
    g.pop_layer();
  });
  EXPECT_EQ(pixel(b, 20, 20), red);
  EXPECT_EQ(pixel(b, 20, 8), red);
  EXPECT_EQ(pixel(b, 3, 3), white);
  EXPECT_EQ(pixel(b, 37, 37), white);
}

}  // namespace
