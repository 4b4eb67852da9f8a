// The filter builder's table: each filter function's effect on known pixels, chaining, and
// arguments that add nothing.
#include "gool/d2d/filter_graph_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using pal::gfx2d::pixel_image;

uint32_t px(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Opaque red, opaque white, half-transparent grey and nothing.
pixel_image sample() {
  pixel_image img(4, 1);
  img.pixels = {px(255, 255, 0, 0), px(255, 255, 255, 255), px(128, 64, 64, 64), 0};
  return img;
}

pixel_image run(const std::function<bool(d2d::d2d_filter_graph_builder&)>& build) {
  d2d::d2d_filter_graph_builder b;
  EXPECT_TRUE(build(b));
  EXPECT_TRUE(b.tail);
  return b.tail ? b.tail->output(sample()) : pixel_image();
}

TEST(D2dFilterBuilder, EachFilterOnKnownPixels) {
  using B = d2d::d2d_filter_graph_builder;
  const pixel_image in = sample();
  struct {
    const char* name;
    std::function<bool(B&)> build;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"brightness(1) is unchanged", [](B& b) { return b.brightness(1); }, in.pixels},
      {"brightness(0.2) scales colour", [](B& b) { return b.brightness(0.2f); },
       {px(255, 51, 0, 0), px(255, 51, 51, 51), px(128, 13, 13, 13), 0}},
      {"contrast(1)", [](B& b) { return b.contrast(1); }, in.pixels},
      {"contrast(0) is mid grey", [](B& b) { return b.contrast(0); },
       {px(255, 128, 128, 128), px(255, 128, 128, 128), px(128, 64, 64, 64), 0}},
      {"grayscale(0)", [](B& b) { return b.grayscale(0); }, in.pixels},
      {"grayscale(1)", [](B& b) { return b.grayscale(1); },
       {px(255, 76, 76, 76), px(255, 255, 255, 255), px(128, 64, 64, 64), 0}},
      {"invert", [](B& b) { return b.invert(); },
       {px(255, 0, 255, 255), px(255, 0, 0, 0), px(128, 64, 64, 64), 0}},
      {"opacity(0.5)", [](B& b) { return b.opacity(0.5f); },
       {px(128, 128, 0, 0), px(128, 128, 128, 128), px(64, 32, 32, 32), 0}},
      {"saturate(1)", [](B& b) { return b.saturate(1); }, in.pixels},
      {"hue_rotate(0)", [](B& b) { return b.hue_rotate(0); }, in.pixels},
      {"sepia ignores its amount", [](B& b) { return b.sepia(0); },
       {px(255, 100, 89, 69), px(255, 255, 255, 239), px(128, 86, 77, 60), 0}},
  };
  for (const auto& c : cases) {
    pixel_image out = run(c.build);
    ASSERT_EQ(out.pixels.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i)
      for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int((out.pixels[i] >> shift) & 0xFF), int((c.expected[i] >> shift) & 0xFF), 1)
            << c.name << " pixel " << i << " shift " << shift;
  }
}

TEST(D2dFilterBuilder, ChainsFeedTheTail) {
  pixel_image img(30, 30);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) img.at(x, y) = px(255, 255, 0, 0);
  d2d::d2d_filter_graph_builder b;
  ASSERT_TRUE(b.blur(4));
  ASSERT_TRUE(b.grayscale(1));
  EXPECT_EQ(b.tail->kind, pal::gfx2d::effect::color_matrix_effect);
  d2d::d2d_filter_graph_builder gray;
  gray.grayscale(1);
  pixel_image expected = gray.tail->output(pal::gfx2d::gaussian_blur(img, 4));
  EXPECT_EQ(b.tail->output(img).pixels, expected.pixels);

  // A drop shadow: the content over its shifted, coloured shadow.
  d2d::d2d_filter_graph_builder s;
  ASSERT_TRUE(s.drop_shadow(5, 5, 0, 3, 0x800000FFu));
  pixel_image out = s.tail->output(img);
  EXPECT_EQ(out.at(12, 12), px(255, 255, 0, 0));
  EXPECT_EQ(out.at(22, 22), px(128, 0, 0, 128));
  EXPECT_EQ(out.at(12, 22), 0u);

  // Arguments that are not finite add nothing.
  pal::gfx2d::effect* before = b.tail;
  EXPECT_FALSE(b.blur(NAN));
  EXPECT_FALSE(b.brightness(INFINITY));
  EXPECT_FALSE(b.drop_shadow(NAN, 0, 0, 0, 0));
  EXPECT_EQ(b.tail.ptr(), before);
}

}  // namespace
