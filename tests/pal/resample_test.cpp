// The cubic resampler: flat colour stays flat, an enlarged edge is smooth without overshoot, a
// reduced fine checker averages to grey instead of aliasing, and bad input gives no surface.
#include "pal/gfx2d/resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>

namespace {

cairo_surface_t* image(int w, int h, const std::function<uint32_t(int, int)>& f) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  uint8_t* d = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<uint32_t*>(d + y * cairo_image_surface_get_stride(s))[x] = f(x, y);
  cairo_surface_mark_dirty(s);
  return s;
}

uint32_t at(cairo_surface_t* s, int x, int y) {
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                           y * cairo_image_surface_get_stride(s))[x];
}

TEST(ResampleCubic, FlatStaysFlatEdgesAreSmoothAndReductionAverages) {
  cairo_surface_t* flat = image(3, 3, [](int, int) { return 0xFF4080C0u; });
  cairo_surface_t* big = pal::gfx2d::resample_cubic(flat, 0, 0, 3, 3, 45, 30);
  ASSERT_TRUE(big);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 45; ++x) ASSERT_EQ(at(big, x, y), 0xFF4080C0u) << x << "," << y;
  cairo_surface_destroy(big);

  // Black then white, enlarged 15 times: a ramp of many greys, never outside black..white, and
  // never going back (no ringing).
  cairo_surface_t* edge = image(2, 1, [](int x, int) { return x ? 0xFFFFFFFFu : 0xFF000000u; });
  cairo_surface_t* ramp = pal::gfx2d::resample_cubic(edge, 0, 0, 2, 1, 30, 1);
  ASSERT_TRUE(ramp);
  std::set<uint32_t> greys;
  uint32_t last = 0;
  for (int x = 0; x < 30; ++x) {
    uint32_t v = at(ramp, x, 0) & 0xFF;
    EXPECT_GE(v, last) << x;
    last = v;
    greys.insert(v);
    EXPECT_EQ(at(ramp, x, 0) >> 24, 0xFFu);
  }
  EXPECT_GT(greys.size(), 8u);
  cairo_surface_destroy(ramp);

  // A one-pixel checker reduced 8 times: mid grey everywhere.
  cairo_surface_t* checker =
      image(64, 64, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
  cairo_surface_t* small = pal::gfx2d::resample_cubic(checker, 0, 0, 64, 64, 8, 8);
  ASSERT_TRUE(small);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int v = int(at(small, x, y) & 0xFF);
      EXPECT_NEAR(v, 128, 12) << x << "," << y;
    }
  cairo_surface_destroy(small);

  // Premultiplied: no colour above its alpha after filtering a transparent edge.
  cairo_surface_t* half = image(2, 2, [](int x, int) { return x ? 0xFFFFFFFFu : 0u; });
  cairo_surface_t* soft = pal::gfx2d::resample_cubic(half, 0, 0, 2, 2, 20, 20);
  ASSERT_TRUE(soft);
  for (int x = 0; x < 20; ++x) {
    uint32_t p = at(soft, x, 10);
    EXPECT_LE(p & 0xFF, p >> 24) << x;
  }
  cairo_surface_destroy(soft);

  EXPECT_EQ(pal::gfx2d::resample_cubic(flat, 0, 0, 3, 3, 0, 5), nullptr);
  EXPECT_EQ(pal::gfx2d::resample_cubic(flat, 0, 0, 0, 3, 5, 5), nullptr);
  EXPECT_EQ(pal::gfx2d::resample_cubic(flat, 1, 0, 3, 3, 5, 5), nullptr);  // past the source
  EXPECT_EQ(pal::gfx2d::resample_cubic(nullptr, 0, 0, 1, 1, 5, 5), nullptr);
  for (cairo_surface_t* s : {flat, edge, checker, half}) cairo_surface_destroy(s);
}

}  // namespace
