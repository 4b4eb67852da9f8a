// Render targets of the 2-D drawing layer: stroke styles as cairo sees them, layers with opacity,
// geometric and opacity-brush masks, axis-aligned clips under a transform, and primitives that
// must not reach cairo.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pal/gfx2d/geometry.h"
#include "pal/gfx2d/render_target.h"

using namespace pal::gfx2d;

namespace {

uint32_t at(bitmap_render_target& t, int x, int y) {
  cairo_surface_t* s = t.get_bitmap()->surface();
  cairo_surface_flush(s);
  const uint8_t* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x];
}

tool::handle<brush> solid(float r, float g, float b, float a = 1) {
  return new solid_color_brush({r, g, b, a});
}

}  // namespace

// Dashes count in widths; a square dash cap on flat ends lengthens the dashes by a width and
// moves the pattern back half a width; other caps pass through as cairo's one cap.
TEST(RenderTarget, StrokeStylesOnCairo) {
  struct {
    dash_style dash;
    cap_style ends, dashes;
    float width;
    std::vector<double> expected;
    double offset;
    cairo_line_cap_t cap;
  } cases[] = {
      {dash_style::solid, cap_style::round, cap_style::round, 3, {}, 0, CAIRO_LINE_CAP_ROUND},
      {dash_style::dash, cap_style::flat, cap_style::flat, 2, {4, 4}, 0, CAIRO_LINE_CAP_BUTT},
      {dash_style::dot, cap_style::flat, cap_style::square, 3, {3, 3}, 1.5, CAIRO_LINE_CAP_BUTT},
      // Dots under round caps keep a sliver of length: cairo would fold a zero into the gap.
      {dash_style::dot, cap_style::round, cap_style::round, 2, {0.01, 3.99}, 0,
       CAIRO_LINE_CAP_ROUND},
      {dash_style::dash_dot, cap_style::round, cap_style::round, 1, {2, 2, 0.01, 1.99}, 0,
       CAIRO_LINE_CAP_ROUND},
      {dash_style::dash_dot, cap_style::flat, cap_style::flat, 1, {2, 4}, 0, CAIRO_LINE_CAP_BUTT},
  };
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(s);
  for (const auto& c : cases) {
    stroke_style_properties p;
    p.start_cap = p.end_cap = c.ends;
    p.dash_cap = c.dashes;
    p.dash = c.dash;
    tool::handle<stroke_style> style = stroke_style::create(p, nullptr, 0);
    ASSERT_TRUE(style);
    style->apply(cr, c.width);
    std::vector<double> got(size_t(cairo_get_dash_count(cr)));
    double offset = 0;
    cairo_get_dash(cr, got.data(), &offset);
    EXPECT_EQ(got, c.expected) << int(c.dash);
    EXPECT_EQ(offset, c.offset) << int(c.dash);
    EXPECT_EQ(cairo_get_line_cap(cr), c.cap) << int(c.dash);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST(RenderTarget, InvalidStrokeStylesAreRefused) {
  stroke_style_properties p;
  p.dash = dash_style::custom;
  const float negative[] = {2, -1}, zeros[] = {0, 0}, nan[] = {NAN, 1}, fine[] = {1, 0};
  EXPECT_FALSE(stroke_style::create(p, negative, 2));
  EXPECT_FALSE(stroke_style::create(p, zeros, 2));
  EXPECT_FALSE(stroke_style::create(p, nan, 2));
  EXPECT_FALSE(stroke_style::create(p, nullptr, 0));
  EXPECT_TRUE(stroke_style::create(p, fine, 2));
  p.dash_offset = INFINITY;
  EXPECT_FALSE(stroke_style::create(p, fine, 2));
}

// Opacity fades the whole content at once; a geometric mask keeps the inside of its figure; an
// opacity brush shows the content where its alpha is.
TEST(RenderTarget, Layers) {
  auto t = bitmap_render_target::create(20, 10);
  ASSERT_TRUE(t);
  layer_parameters half;
  half.opacity = 0.5f;
  t->push_layer(half);
  t->fill_rectangle({0, 0, 10, 10}, solid(1, 0, 0));
  t->fill_rectangle({0, 0, 10, 10}, solid(1, 0, 0));  // overlapping draws fade once, together
  t->pop_layer();
  EXPECT_EQ(at(*t, 5, 5) >> 24, 0x80u);

  path_geometry tri;
  tri.open();
  tri.begin_figure({10, 0}, true);
  tri.add_line({20, 0});
  tri.add_line({20, 10});
  tri.end_figure(true);
  tri.close();
  layer_parameters masked;
  masked.geometric_mask = &tri;
  t->push_layer(masked);
  t->fill_rectangle({10, 0, 20, 10}, solid(0, 0, 1));
  t->pop_layer();
  EXPECT_EQ(at(*t, 18, 2), 0xFF0000FFu);
  EXPECT_EQ(at(*t, 11, 8), 0u);

  auto mask_bits = bitmap::create(2, 1, alpha_mode::premultiplied, nullptr, 0);
  const uint32_t mask_px[2] = {0xFF000000u, 0};
  mask_bits->copy_from_memory(mask_px, 8);
  bitmap_brush_properties props;
  props.mode = interpolation::nearest;
  auto mask = bitmap_brush::create(mask_bits, props);
  mask->set_transform({10, 0, 0, 10, 0, 0});  // 2 × 1 pixels stretched over the target
  layer_parameters by_brush;
  by_brush.opacity_brush = mask;
  auto u = bitmap_render_target::create(20, 10);
  u->push_layer(by_brush);
  u->fill_rectangle({0, 0, 20, 10}, solid(0, 1, 0));
  u->pop_layer();
  EXPECT_EQ(at(*u, 5, 5), 0xFF00FF00u);
  EXPECT_EQ(at(*u, 15, 5), 0u);
  EXPECT_EQ(u->pushed(), 0u);
}

// An axis-aligned clip is the device bounding box of its transformed rectangle.
TEST(RenderTarget, AxisAlignedClipUnderRotation) {
  auto t = bitmap_render_target::create(40, 40);
  const float c = std::cos(float(M_PI / 4)), s = std::sin(float(M_PI / 4));
  t->set_transform(matrix_3x2f{c, s, -s, c, 0, 0}.then(matrix_3x2f::translation(20, 20)));
  t->push_axis_aligned_clip({-5, -5, 5, 5}, antialias_mode::aliased);
  t->set_transform(matrix_3x2f::identity());
  t->fill_rectangle({0, 0, 40, 40}, solid(0, 0, 0));
  t->pop_axis_aligned_clip();
  EXPECT_EQ(at(*t, 20 - 6, 20), 0xFF000000u);  // inside the box (half-diagonal 7.07), outside the square
  EXPECT_EQ(at(*t, 20 - 8, 20), 0u);
  EXPECT_EQ(at(*t, 20 + 6, 20 + 6), 0xFF000000u);
}

// Nothing invalid reaches cairo: the context stays usable and later drawing shows.
TEST(RenderTarget, InvalidInputNeverBreaksTheContext) {
  auto t = bitmap_render_target::create(10, 10);
  t->set_transform({0, 0, 0, 0, 0, 0});
  t->fill_rectangle({0, 0, 10, 10}, solid(1, 0, 0));
  t->push_axis_aligned_clip({0, 0, 10, 10}, antialias_mode::aliased);
  t->pop_axis_aligned_clip();
  t->set_transform(matrix_3x2f::identity());
  t->fill_rectangle({NAN, 0, 10, 10}, solid(1, 0, 0));
  t->draw_line({0, 0}, {10, INFINITY}, solid(1, 0, 0), 2, nullptr);
  t->fill_ellipse({5, 5}, NAN, 3, solid(1, 0, 0));
  t->fill_rectangle({0, 0, 10, 10}, solid(1, 0, 0, NAN));
  t->draw_line({0, 5}, {10, 5}, solid(1, 0, 0), -3, nullptr);
  t->pop_layer();  // nothing pushed
  const gradient_stop stops[] = {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}};
  auto collection = gradient_stop_collection::create(stops, 2, extend_mode::clamp);
  tool::handle<brush> flat = linear_gradient_brush::create({0, 0}, {10, 0}, collection);
  ASSERT_TRUE(flat);
  flat->set_transform({0, 0, 0, 1, 0, 0});  // cannot be inverted
  t->fill_rectangle({0, 0, 10, 10}, flat);
  EXPECT_TRUE(t->usable());
  EXPECT_EQ(at(*t, 5, 5), 0u);
  t->fill_rectangle({0, 0, 10, 10}, solid(0, 0, 1));
  EXPECT_EQ(at(*t, 5, 5), 0xFF0000FFu);
  EXPECT_TRUE(t->end_draw());
}
