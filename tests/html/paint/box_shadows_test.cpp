// Box shadows: bitmap sizes and placement typed from the builders' rules, the knock-out under
// the box, the gain of a negative spread, the nine-slice threshold on both sides, an inset
// shadow inside its borders, and the bounds no sheet can pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "html/paint/box_shadows.h"
#include "tests/html/paint/decor_fixture.h"

namespace {

using decor_test::styled;

html::box_shadow_params key(int x, int y, int blur, int spread, int w, int h, bool inset = false) {
  html::box_shadow_params k;
  k.inset = inset;
  k.x = x, k.y = y, k.blur = blur, k.spread = spread, k.width = w, k.height = h;
  k.color = 0xFFFF0000u;
  return k;
}

uint32_t max_alpha(gool::shadow_bitmap& b) {
  uint32_t m = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) m = std::max(m, gool::pixel_alpha(b.row(y)[x]));
  return m;
}

TEST(ShadowBuilders, SizesAndOffsetsOfOutsetAndInsetBitmaps) {
  // Outset: r = 3 + 1; bounds (min(-4, 5-4), min(-4, -2-4)) to (max(19, 24) + 4, max(9, 7) + 4).
  html::box_shadow_params k = key(5, -2, 3, 1, 20, 10);
  tool::handle<gool::shadow_bitmap> b = html::make_outset_shadow(nullptr, k, false, false);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->size(), gool::point(33, 20));
  EXPECT_EQ(b->offset_left, -4);
  EXPECT_EQ(b->offset_top, -6);
  EXPECT_EQ(b->offset_right, 19 - 28);
  EXPECT_EQ(b->offset_bottom, 9 - 13);
  EXPECT_EQ(b->expansion.right, -1) << "not a nine-slice";
  b = html::make_outset_shadow(nullptr, k, false, true);
  EXPECT_EQ(b->expansion.left, 0 + 2 * 4 + 5);
  EXPECT_EQ(b->expansion.top, 0 + 2 * 4 + 2);
  EXPECT_EQ(b->expansion.right, b->expansion.left);
  EXPECT_EQ(b->expansion.top_bottom_mode, 1);
  EXPECT_EQ(b->expansion.center_mode, 0);

  // Inset with borders 5, 2, 3, 4 and offsets (0, -3): ax 1, ay 3.
  html::box_shadow_params ki = key(0, -3, 2, 0, 30, 20, true);
  b = html::make_inset_shadow(nullptr, {5, 2, 3, 4}, ki, false, true);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->size(), gool::point(32, 26));
  EXPECT_EQ(b->offset_left, -1);
  EXPECT_EQ(b->offset_top, -3);
  EXPECT_EQ(b->offset_right, 3 - 5 - 1);
  EXPECT_EQ(b->offset_bottom, 4 - 2 - 3);
  EXPECT_EQ(b->expansion.left, 5 + 2 * 1 + 2 * 2);
  EXPECT_EQ(b->expansion.top, 4 + 2 * 3 + 2 * 2);
  // Rounded shapes need a surface of the view's application; without one there is no bitmap.
  EXPECT_FALSE(html::make_outset_shadow(nullptr, k, true, false));
}

TEST(ShadowBuilders, WideBlursOfSmallBoxesAreMadeSmallAndStretched) {
  // Blur 200 around 150 x 150, offset (10, 5): 560 x 555 at full size, made at half of it and
  // placed where the full-size bitmap would be.
  tool::handle<gool::shadow_bitmap> b = html::make_outset_shadow(nullptr, key(10, 5, 200, 0, 150, 150), false, false);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->stretched);
  EXPECT_EQ(b->size(), gool::point(280, 278));
  EXPECT_GT(max_alpha(*b), 0u);
  EXPECT_EQ(b->offset_left, -200);
  EXPECT_EQ(b->offset_top, -200);
  EXPECT_EQ(b->offset_right, -210);
  EXPECT_EQ(b->offset_bottom, -205);
  // A box wider and higher than its blur, or a sharp shadow, keeps every pixel.
  for (html::box_shadow_params k : {key(0, 0, 200, 0, 600, 500), key(0, 0, 7, 300, 100, 100)}) {
    b = html::make_outset_shadow(nullptr, k, false, false);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->stretched) << k.blur;
    EXPECT_EQ(b->size(), html::outset_shadow_size(k)) << k.blur;
  }
}

TEST(ShadowBuilders, HardShadowIsKnockedOutUnderTheBoxAndNegativeSpreadIsFainter) {
  tool::handle<gool::shadow_bitmap> b = html::make_outset_shadow(nullptr, key(4, 4, 0, 0, 10, 10), false, false);
  ASSERT_TRUE(b);
  // Bitmap (0,0) is box (0,0): under the box, cleared; (12, 12) is box (12, 12), shadow only.
  EXPECT_EQ(b->row(2)[2], 0u);
  EXPECT_EQ(b->row(12)[12], 0xFFFF0000u);
  EXPECT_EQ(b->row(2)[12], 0u) << "outside both";

  tool::handle<gool::shadow_bitmap> plain = html::make_outset_shadow(nullptr, key(20, 0, 4, 0, 10, 10), false, false);
  tool::handle<gool::shadow_bitmap> fainter = html::make_outset_shadow(nullptr, key(20, 0, 4, -2, 10, 10), false, false);
  // Gain 4 / (4 + 2): nothing reaches the plain shadow's strength.
  EXPECT_LT(max_alpha(*fainter), max_alpha(*plain));
  EXPECT_LE(max_alpha(*fainter), 255u * 4 / 6 + 1);
}

TEST(BoxShadows, NineSliceThresholdOnBothSides) {
  // blur 0, spread 0, offset (5, 0): ax 5, ay 1; minimum 2*5 + 1 = 11 wide and 2*1 + 1 = 3 high.
  styled el("box-shadow: 5px 0 0 0 red");
  struct row {
    gool::rect box;
    int kw, kh;
  } rows[] = {{{0, 0, 9, 19}, 10, 20}, {{0, 0, 10, 19}, 11, 3}, {{0, 0, 10, 1}, 11, 2}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.box.right);
    el.view()->shadow_cache().clear();
    gool_test::recording_graphics g(60, 60);
    html::draw_box_shadows(el.style(), el.view(), &g, r.box, {0, 0, 0, 0}, el.e);
    tool::handle<gool::shadow_bitmap> b;
    EXPECT_TRUE(el.view()->shadow_cache().find(key(5, 0, 0, 0, r.kw, r.kh), b));
    // The shadow shows right of the box and not under it.
    EXPECT_EQ(g.pixel(r.box.right + 3, 0), 0xFFFF0000u);
    EXPECT_EQ(g.pixel(2, 0), 0u);
  }
}

TEST(BoxShadows, InsetShadowStaysInsideFivePixelBorders) {
  styled el("box-shadow: inset 0 0 0 3px red; border: 5px solid transparent");
  gool_test::recording_graphics g(60, 60);
  html::draw_box_shadows(el.style(), el.view(), &g, {0, 0, 39, 39}, {5, 5, 5, 5}, el.e);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(g.pixel(x, 20), 0u) << x;
  EXPECT_EQ(gool::pixel_alpha(g.pixel(5, 20)), 255u);
  EXPECT_EQ(gool::pixel_alpha(g.pixel(34, 20)), 255u);
  EXPECT_EQ(g.pixel(20, 20), 0u) << "the middle of the padding box";
  EXPECT_EQ(g.pixel(38, 20), 0u);
}

TEST(BoxShadows, HugeBlurAndSpreadStayBounded) {
  // A blur of 100000px is taken as 1024: 100 + 2 * 1024 on each side, made at a fifth of that.
  styled big("box-shadow: 0 0 100000px red");
  gool_test::recording_graphics g(64, 64);
  html::draw_box_shadows(big.style(), big.view(), &g, {0, 0, 99, 99}, {0, 0, 0, 0}, big.e);
  EXPECT_EQ(big.view()->shadow_cache().largest_built, int64_t(430) * 430);

  // A 4000-pixel box with that blur would need 6048^2 pixels: not built, not drawn; the second
  // shadow of the list still is.
  styled two("box-shadow: 0 0 2000px 2000px red, 3px 3px 0 0 blue");
  gool_test::recording_graphics g2(64, 64);
  html::draw_box_shadows(two.style(), two.view(), &g2, {0, 0, 3999, 3999}, {0, 0, 0, 0}, two.e);
  EXPECT_LT(two.view()->shadow_cache().largest_built, int64_t(1) << 24);
  EXPECT_EQ(two.view()->shadow_cache().size(), 1u);

  // A spread more negative than the blur leaves no bitmap at all on a small box.
  styled negative("box-shadow: 0 0 2px -50px red");
  gool_test::recording_graphics g3(64, 64);
  html::draw_box_shadows(negative.style(), negative.view(), &g3, {0, 0, 19, 19}, {0, 0, 0, 0}, negative.e);
  EXPECT_EQ(negative.view()->shadow_cache().largest_built, 0);
  EXPECT_TRUE(g3.calls.empty());
  EXPECT_EQ(html::outset_shadow_size(key(0, 0, 2, -50, 20, 20)), gool::point(0, 0));
}

}  // namespace
