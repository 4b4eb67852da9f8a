// CPU effects: blur mass, shape and hard border; colour matrices over premultiplied pixels; the
// SVG hue and saturation matrices; shadow, affine transform, composition and effect graphs.
#include "pal/gfx2d/effect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pal::gfx2d;

namespace {

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
int channel(uint32_t px, int shift) { return int((px >> shift) & 0xFF); }

pixel_image dot(int size, uint32_t px) {
  pixel_image img(size, size);
  img.at(size / 2, size / 2) = px;
  return img;
}

double alpha_sum(const pixel_image& img) {
  double s = 0;
  for (uint32_t px : img.pixels) s += px >> 24;
  return s;
}

}  // namespace

TEST(Effects, BlurSpreadsMassLikeAGaussian) {
  // An opaque 7 x 7 block far from the edges: the mass stays, the shape is symmetric, and the
  // centre keeps 255 · P(|X| <= 3.5)^2 for X of that deviation, by the true kernel (sigma 1.5) and
  // by the box approximations (4: even box size, 5: odd).
  for (float sigma : {1.5f, 4.0f, 5.0f}) {
    pixel_image block(61, 61);
    for (int y = 27; y <= 33; ++y)
      for (int x = 27; x <= 33; ++x) block.at(x, y) = argb(255, 255, 255, 255);
    pixel_image blurred = gaussian_blur(block, sigma);
    ASSERT_EQ(blurred.width, 61);
    EXPECT_NEAR(alpha_sum(blurred), 49 * 255, 49 * 255 * 0.01) << sigma;
    const double p = std::erf(3.5 / (sigma * std::sqrt(2.0)));
    // The box sizes of the SVG rule come within about 12% of the deviation's peak.
    const double tolerance = sigma < 2 ? 0.03 : 0.15;
    EXPECT_NEAR(channel(blurred.at(30, 30), 24), 255 * p * p, 255 * p * p * tolerance) << sigma;
    EXPECT_EQ(blurred.at(30 - 5, 30), blurred.at(30 + 5, 30)) << sigma;
    EXPECT_EQ(blurred.at(30, 30 - 5), blurred.at(30 + 5, 30)) << sigma;
    EXPECT_EQ(blurred.at(0, 0), 0u) << sigma;
    // Premultiplied: colour never above alpha.
    for (uint32_t px : blurred.pixels) ASSERT_LE(channel(px, 16), channel(px, 24));
  }
  pixel_image same = dot(5, argb(255, 1, 2, 3));
  EXPECT_EQ(gaussian_blur(same, 0).pixels, same.pixels);
  EXPECT_EQ(gaussian_blur(same, NAN).pixels, same.pixels);
}

TEST(Effects, BlurHasAHardBorder) {
  pixel_image full(40, 40);
  for (uint32_t& px : full.pixels) px = argb(255, 0, 0, 255);
  pixel_image b = gaussian_blur(full, 4);
  EXPECT_EQ(b.at(20, 20), argb(255, 0, 0, 255));          // inside: unchanged
  // The edge pixel's centre is half a pixel in: P(X < 0.5) of it stays, of a corner its square.
  const double edge = 0.5 * (1 + std::erf(0.5 / (4 * std::sqrt(2.0))));
  EXPECT_NEAR(channel(b.at(0, 20), 24), 255 * edge, 6);
  EXPECT_NEAR(channel(b.at(0, 0), 24), 255 * edge * edge, 6);
}

TEST(Effects, ColorMatrixWorksOnStraightColour) {
  // Half-transparent pixels: premultiplied red 64 at alpha 128 is straight 0.5.
  pixel_image img(2, 1);
  img.at(0, 0) = argb(128, 64, 0, 128);
  img.at(1, 0) = argb(0, 0, 0, 0);
  color_matrix_5x4 invert = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  pixel_image inv = apply_color_matrix(img, invert);
  EXPECT_EQ(channel(inv.at(0, 0), 24), 128);
  EXPECT_NEAR(channel(inv.at(0, 0), 16), 64, 1);   // 1 - 0.5
  EXPECT_NEAR(channel(inv.at(0, 0), 8), 128, 1);   // 1 - 0, times alpha
  EXPECT_NEAR(channel(inv.at(0, 0), 0), 0, 1);     // 1 - 1
  EXPECT_EQ(inv.at(1, 0), 0u);                     // transparent stays transparent

  // Results clamp to 0..1 before premultiplying; alpha can be raised by the matrix.
  color_matrix_5x4 bright = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, -2, 0, 0.5f};
  pixel_image b = apply_color_matrix(img, bright);
  EXPECT_NEAR(channel(b.at(0, 0), 24), 255, 1);
  EXPECT_NEAR(channel(b.at(0, 0), 16), 255, 1);
  EXPECT_EQ(channel(b.at(0, 0), 8), 0);
}

TEST(Effects, HueAndSaturationFollowTheSvgMatrices) {
  pixel_image red(1, 1);
  red.at(0, 0) = argb(255, 255, 0, 0);
  color_matrix_5x4 m;
  saturation_matrix(0, m);
  uint32_t grey = apply_color_matrix(red, m).at(0, 0);
  EXPECT_NEAR(channel(grey, 16), 54, 1);  // 0.213 of red in every channel
  EXPECT_NEAR(channel(grey, 8), 54, 1);
  EXPECT_NEAR(channel(grey, 0), 54, 1);
  saturation_matrix(1, m);
  EXPECT_EQ(apply_color_matrix(red, m).at(0, 0), red.at(0, 0));
  hue_rotation_matrix(0, m);
  EXPECT_EQ(apply_color_matrix(red, m).at(0, 0), red.at(0, 0));
  hue_rotation_matrix(180, m);
  uint32_t turned = apply_color_matrix(red, m).at(0, 0);
  EXPECT_EQ(channel(turned, 16), 0);      // 0.213 - 0.787 clamps to 0
  EXPECT_NEAR(channel(turned, 8), 109, 1);  // (0.213 + 0.213) of red
  EXPECT_NEAR(channel(turned, 0), 109, 1);
}

TEST(Effects, ShadowTransformAndComposite) {
  pixel_image sq(10, 10);
  for (int y = 2; y < 5; ++y)
    for (int x = 2; x < 5; ++x) sq.at(x, y) = argb(255, 200, 100, 0);
  const float blue_half[4] = {0, 0, 1, 0.5f};
  pixel_image sh = shadow(sq, 0, blue_half);
  EXPECT_EQ(sh.at(3, 3), argb(128, 0, 0, 128));
  EXPECT_EQ(sh.at(6, 6), 0u);

  pixel_image moved = affine_transform(sq, matrix_3x2f::translation(3, 2));
  EXPECT_EQ(moved.at(5, 4), sq.at(2, 2));
  EXPECT_EQ(moved.at(2, 2), 0u);
  EXPECT_EQ(affine_transform(sq, matrix_3x2f{0, 0, 0, 0, 1, 1}).pixels, pixel_image(10, 10).pixels);

  pixel_image over = composite_over(sh, sq);
  EXPECT_EQ(over.at(3, 3), sq.at(3, 3));
  pixel_image half(10, 10);
  half.at(0, 0) = argb(128, 128, 0, 0);
  pixel_image base(10, 10);
  base.at(0, 0) = argb(255, 0, 0, 255);
  EXPECT_EQ(composite_over(base, half).at(0, 0), argb(255, 128, 0, 127));
}

TEST(Effects, DropShadowGraphPutsTheContentOverItsShiftedShadow) {
  pixel_image sq(12, 12);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) sq.at(x, y) = argb(255, 255, 0, 0);
  tool::handle<effect> sh = new effect(effect::shadow_effect);
  sh->std_deviation = 0;
  tool::handle<effect> shift = new effect(effect::affine_effect);
  shift->transform = matrix_3x2f::translation(3, 3);
  shift->set_input(0, sh);
  tool::handle<effect> comp = new effect(effect::composite_effect);
  comp->set_input(0, shift);
  comp->set_input(1, nullptr);
  EXPECT_FALSE(comp->set_input(2, sh));
  pixel_image out = comp->output(sq);
  EXPECT_EQ(out.at(3, 3), argb(255, 255, 0, 0));  // content
  EXPECT_EQ(out.at(7, 7), argb(255, 0, 0, 0));    // shadow only
  EXPECT_EQ(out.at(10, 3), 0u);

  // A cycle renders without recursing for ever.
  tool::handle<effect> a = new effect(effect::color_matrix_effect), b = new effect(effect::color_matrix_effect);
  a->set_input(0, b);
  b->set_input(0, a);
  EXPECT_EQ(a->output(sq).pixels.size(), 0u);
  a->set_input(0, nullptr);  // break the cycle so both can be freed
}
