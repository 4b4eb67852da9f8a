// GDI+ layers: the full-opacity container, bitmap layers composed at their origin and opacity,
// masks both ways with their exact arithmetic, path layers with an antialiased edge, and the
// depth count.
#include <gtest/gtest.h>

#include <cmath>

#include "gool/gdi/path.h"
#include "surface_fixture.h"

namespace {

using gdi_test::drawn;
using gdi_test::ink_box;
using gdi_test::pixel;
using gool::rect;

TEST(gdi_layers, full_opacity_is_a_container_without_clip) {
  tool::handle<gool::bitmap> b = drawn(40, 40, [](gdi::graphics& g) {
    g.push_layer(rect(10, 10, 19, 19), 255, [](gool::filter_graph_builder&) {
      ADD_FAILURE() << "the filter builder is not called";
      return true;
    });
    EXPECT_EQ(g.layer_depth(), 1);
    g.fill_rect(0xFFFF0000, rect(0, 0, 39, 39));
    g.pop_layer();
    EXPECT_EQ(g.layer_depth(), 0);
    g.pop_layer();  // none open: nothing changes
  });
  EXPECT_EQ(ink_box(b), rect(0, 0, 39, 39));
}

TEST(gdi_layers, half_opacity_layer_lands_at_its_origin) {
  tool::handle<gool::bitmap> b = drawn(80, 80, [](gdi::graphics& g) {
    g.push_layer(rect(10, 20, 59, 69), 128, nullptr);
    EXPECT_EQ(g.gp_graphics()->width(), 50);
    EXPECT_EQ(g.gp_graphics()->height(), 50);
    g.fill_rect(0xFF0000FF, rect(0, 0, 79, 79));  // clipped to the layer's rectangle
    g.pop_layer();
  });
  EXPECT_EQ(ink_box(b), rect(10, 20, 59, 69));
  const gool::argb px = pixel(b, 30, 40);
  EXPECT_NEAR(int(px & 0xFF), 0xFF, 1);
  EXPECT_NEAR(int((px >> 16) & 0xFF), 127, 2);  // half of the white shows through
}

// A mask of a left half opaque, right half transparent, and one column at alpha 128.
tool::handle<gool::bitmap> half_mask() {
  tool::handle<gool::bitmap> m(new gool::bitmap({20, 10}, true));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      m->pixels()[y * 20 + x] = x < 10 ? 0xFF000000u : x == 15 ? 0x80000000u : 0;
  return m;
}

TEST(gdi_layers, masks_both_ways) {
  for (bool positive : {true, false}) {
    tool::handle<gool::bitmap> mask = half_mask();
    tool::handle<gool::bitmap> b = drawn(20, 10, [&](gdi::graphics& g) {
      g.push_mask_layer(mask, positive, 255);
      g.fill_rect(0xFFFF0000, rect(0, 0, 19, 9));
      g.pop_layer();
    }, 0x00000000);
    EXPECT_EQ(pixel(b, 2, 2), positive ? 0xFFFF0000u : 0u) << positive;
    EXPECT_EQ(pixel(b, 18, 2), positive ? 0u : 0xFFFF0000u) << positive;
    // Alpha 255 × m / 256 with m = 128 (positive) or 127 (inverted); channels premultiplied.
    const uint32_t a = 255 * (positive ? 128 : 127) / 256;
    EXPECT_EQ(pixel(b, 15, 2), a << 24 | (255 * a / 255) << 16) << positive;
  }
}

TEST(gdi_layers, path_layer_keeps_the_inside_with_a_soft_edge) {
  tool::handle<gool::bitmap> b = drawn(60, 60, [](gdi::graphics& g) {
    tool::handle<gool::path> circle = g.create_path();
    circle->arc_by_angles({30, 30}, {20, 20}, 0, 6.2831853f);
    circle->close();
    g.push_path_layer(circle, 255);
    g.fill_rect(0xFF000000, rect(0, 0, 59, 59));
    g.pop_layer();
  });
  EXPECT_EQ(pixel(b, 30, 30), 0xFF000000u);
  EXPECT_EQ(pixel(b, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(b, 55, 30), 0xFFFFFFFFu);
  int partial = 0;
  for (int x = 0; x < 60; ++x) {
    const uint32_t c = pixel(b, x, 16) & 0xFF;
    partial += c != 0 && c != 0xFF;
  }
  EXPECT_GT(partial, 0);  // the edge is antialiased
}

// A path whose right edge is fractional keeps its last column.
TEST(gdi_layers, fractional_path_bounds_keep_the_last_column) {
  tool::handle<gool::bitmap> b = drawn(20, 10, [](gdi::graphics& g) {
    tool::handle<gool::path> p = g.create_path();
    const gool::pointf r[] = {{2.5f, 0}, {9.75f, 0}, {9.75f, 10}, {2.5f, 10}};
    p->add_polygon(tool::slice<gool::pointf>(r, 4), true);
    g.push_path_layer(p, 255);
    g.fill_rect(0xFF000000, rect(0, 0, 19, 9));
    g.pop_layer();
  });
  EXPECT_EQ(pixel(b, 5, 5), 0xFF000000u);
  EXPECT_NE(pixel(b, 9, 5), 0xFFFFFFFFu);  // three quarters of column 9 is inside
  EXPECT_EQ(pixel(b, 10, 5), 0xFFFFFFFFu);
}

// Transparent layer pixels under a partial mask stay transparent (no colour is divided by a zero
// alpha); a layer too large for memory draws nowhere and pops cleanly.
TEST(gdi_layers, transparent_pixels_and_oversized_layers) {
  tool::handle<gool::bitmap> mask(new gool::bitmap({20, 10}, true));
  for (size_t i = 0; i < mask->pixel_count(); ++i) mask->pixels()[i] = 0x80000000u;
  tool::handle<gool::bitmap> b = drawn(20, 10, [&](gdi::graphics& g) {
    g.push_mask_layer(mask, true, 255);
    g.fill_rect(0xFF00FF00, rect(0, 0, 9, 9));  // the right half stays transparent
    g.pop_layer();
    g.push_layer(rect(0, 0, 29999, 29999), 128, nullptr);
    EXPECT_EQ(g.layer_depth(), 1);
    g.fill_rect(0xFFFF0000, rect(0, 0, 19, 9));
    g.pop_layer();
    EXPECT_EQ(g.layer_depth(), 0);
    g.fill_rect(0xFF0000FF, rect(19, 9, 19, 9));
  }, 0x00000000);
  EXPECT_EQ(pixel(b, 15, 5), 0u);
  EXPECT_EQ(pixel(b, 5, 5) >> 24, 255u * 128 / 256);
  EXPECT_EQ(pixel(b, 19, 9), 0xFF0000FFu);
}

TEST(gdi_layers, nested_layers_compose_in_order) {
  tool::handle<gool::bitmap> b = drawn(40, 40, [](gdi::graphics& g) {
    g.push_layer(rect(0, 0, 39, 39), 128, nullptr);
    g.push_layer(rect(10, 10, 29, 29), 128, nullptr);
    EXPECT_EQ(g.layer_depth(), 2);
    g.fill_rect(0xFF000000, rect(0, 0, 39, 39));
    g.pop_layer();
    g.pop_layer();
  });
  EXPECT_EQ(ink_box(b), rect(10, 10, 29, 29));
  EXPECT_NEAR(int(pixel(b, 20, 20) & 0xFF), 255 - 64, 3);  // a quarter of black
}

}  // namespace
