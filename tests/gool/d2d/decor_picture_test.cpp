// Box decorations on the default backend: the reference pictures of the decoration scenes, the
// degenerate gradients the backend resolves (colours-only linear runs downwards, zero radii give
// the last colour), and rounded shadows built through the view's application.
#include <gtest/gtest.h>

#include "gool/brush.h"
#include "html/css/gradient.h"
#include "html/paint/box_shadows.h"
#include "html/paint/gradient_brushes.h"
#include "tests/gool/picture_check.h"
#include "tools/scenes/d2d_render.h"
#include "tools/scenes/html/decor_page.h"

namespace {

TEST(decor_picture_test, reference_pictures) {
  for (const char* name : {"decor_borders", "decor_outlines", "decor_shadows", "decor_gradients", "decor_repeats"})
    EXPECT_TRUE(gool_test::picture_matches(name)) << name;
}

uint32_t at(const png_io::picture& p, int x, int y) { return p.pixels[size_t(y) * size_t(p.width) + size_t(x)]; }

bool near(uint32_t a, uint32_t b) {
  for (int s = 0; s < 32; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 8) return false;
  return true;
}

TEST(decor_gradient_test, colours_only_linear_runs_from_top_to_bottom) {
  tool::handle<html::linear_gradient> g = new html::linear_gradient();
  g->add_stop(0, gool::direct_word(0xFFFF0000u));
  g->add_stop(1, gool::direct_word(0xFF0000FFu));
  png_io::picture rect_fill = scenes::render_d2d(100, 100, [&](gool::graphics& s) {
    tool::handle<gool::gradient_brush> b = html::make_gradient_brush(nullptr, {0, 0, 99, 99}, nullptr, g);
    ASSERT_TRUE(b);
    s.fill_rect_gradient(*b, {0, 0, 99, 99});
  });
  for (int x : {0, 50, 99}) {
    EXPECT_TRUE(near(at(rect_fill, x, 0), 0xFFFF0000u)) << std::hex << at(rect_fill, x, 0);
    EXPECT_TRUE(near(at(rect_fill, x, 99), 0xFF0000FFu)) << std::hex << at(rect_fill, x, 99);
  }
  // A path fill runs over the path's own bounds (rows 20 to 79 here).
  png_io::picture path_fill = scenes::render_d2d(100, 100, [&](gool::graphics& s) {
    tool::handle<gool::gradient_brush> b = html::make_gradient_brush(nullptr, {0, 0, 99, 99}, nullptr, g);
    tool::handle<gool::path> p = s.create_path();
    p->add_rect({10, 20}, {80, 60});
    s.set_fill_brush(b);
    s.draw_path(p, false, true);
  });
  EXPECT_TRUE(near(at(path_fill, 50, 20), 0xFFFF0000u)) << std::hex << at(path_fill, 50, 20);
  EXPECT_TRUE(near(at(path_fill, 50, 79), 0xFF0000FFu)) << std::hex << at(path_fill, 50, 79);
  EXPECT_EQ(at(path_fill, 50, 10), 0xFFFFFFFFu);

  // Zero radii: the last stop's colour.
  tool::handle<gool::radial_brush> r = new gool::radial_brush();
  r->add_stop(0xFFFF0000u, 0);
  r->add_stop(0xFF00FF00u, 1);
  r->center = {50, 50};
  png_io::picture flat = scenes::render_d2d(100, 100, [&](gool::graphics& s) { s.fill_rect_gradient(*r, {0, 0, 99, 99}); });
  EXPECT_TRUE(near(at(flat, 50, 50), 0xFF00FF00u)) << std::hex << at(flat, 50, 50);
  EXPECT_TRUE(near(at(flat, 0, 0), 0xFF00FF00u));
}

TEST(decor_shadow_test, rounded_shadows_follow_the_corners) {
  scenes::decor_page page("<html><body></body></html>", 100, 100);
  html::box_shadow_params k;
  k.x = 0, k.y = 20, k.width = 60, k.height = 40, k.color = 0xFF000000u;
  for (int i = 0; i < 8; ++i) k.radii[i] = 16;
  tool::handle<gool::shadow_bitmap> b = html::make_outset_shadow(page.view, k, true, false);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->size(), gool::point(60, 60));
  // Below the box (bitmap rows 40..59): the straight bottom edge is covered, its rounded corner
  // is not.
  EXPECT_EQ(gool::pixel_alpha(b->row(58)[30]), 255u);
  EXPECT_EQ(gool::pixel_alpha(b->row(59)[0]), 0u);
  EXPECT_EQ(gool::pixel_alpha(b->row(59)[59]), 0u);
  // Under the box itself the shadow is knocked out, but the box's rounded bottom corners let
  // the shadow show there.
  EXPECT_EQ(b->row(20)[30], 0u);
  EXPECT_GT(gool::pixel_alpha(b->row(38)[1]), 0u);
}

}  // namespace
