// The colour-space converters: fixed-point edge values, the RGB bit layouts, the copying kinds,
// random YUV frames against libswscale's BT.601 conversion, and refused short or odd frames.
#include "gool/color_space_converter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

using gool::argb;
using gool::make_color_space_converter;

std::vector<argb> run(int code, int w, int h, const std::vector<uint8_t>& src, argb fill = 0x12345678) {
  auto conv = make_color_space_converter(code, {w, h});
  std::vector<argb> out(size_t(w) * h, fill);
  conv->convert(tool::bytes(src.data(), src.size()), out.data());
  return out;
}

// A 2 x 2 planar frame (one block) or a 2 x 1 YUY2 group with one luma value and neutral chroma.
std::vector<uint8_t> grey_frame(int code, uint8_t y) {
  if (code == gool::color_space_yuy2) return {y, 128, y, 128};
  return {y, y, y, y, 128, 128};
}

struct luma_case {
  uint8_t y;
  uint32_t level;
};

TEST(ColorSpaceConverter, LumaEdgesGiveStudioRangeGreyForEveryYuvKind) {
  const luma_case cases[] = {{16, 0}, {235, 254}, {255, 255}, {0, 0}, {128, 130}};
  for (int code : {1, 2, 3, 4}) {
    for (auto c : cases) {
      int w = 2, h = code == gool::color_space_yuy2 ? 1 : 2;
      auto out = run(code, w, h, grey_frame(code, c.y));
      for (argb p : out)
        EXPECT_EQ(p, gool::make_pixel(255, c.level, c.level, c.level)) << "code " << code << " y " << int(c.y);
    }
  }
}

TEST(ColorSpaceConverter, TablesHoldTheFixedPointTerms) {
  auto conv = make_color_space_converter(1, {2, 2});
  auto* yv = static_cast<gool::yv_base_converter*>(conv.ptr());
  EXPECT_EQ(yv->ky[16], 0);
  EXPECT_EQ(yv->ky[235], 16711671);
  EXPECT_EQ(yv->k1596[255], 104597 * 127);
  EXPECT_EQ(yv->k2017[0], -132201 * 128);
  EXPECT_EQ(yv->clamp_table[0], 0);      // -384
  EXPECT_EQ(yv->clamp_table[384 + 200], 200);
  EXPECT_EQ(yv->clamp_table[1023], 255);  // 639
  EXPECT_EQ(yv->plane1_offset, 4);
  EXPECT_EQ(yv->plane2_offset, 5);
}

// Pure blue-difference chroma must land in blue for every kind: the planar kinds once had the
// chroma roles exchanged.
TEST(ColorSpaceConverter, BlueChromaMakesBlueInEveryYuvKind) {
  // U = 255 (strong blue), V = 128, Y = 100.
  std::vector<std::vector<uint8_t>> frames = {
      {100, 100, 100, 100, 128, 255},  // YV12: V plane first
      {100, 100, 100, 100, 255, 128},  // YUV420: U plane first
      {100, 100, 100, 100, 255, 128},  // NV12: U, V pair
      {100, 255, 100, 128},            // YUY2
  };
  for (int code = 1; code <= 4; ++code) {
    int h = code == 4 ? 1 : 2;
    argb p = run(code, 2, h, frames[size_t(code - 1)])[0];
    EXPECT_EQ(gool::pixel_blue(p), 255u) << code;
    EXPECT_LT(gool::pixel_red(p), 120u) << code;
  }
}

TEST(ColorSpaceConverter, RgbLayouts) {
  EXPECT_EQ(run(5, 1, 1, {10, 20, 30})[0], gool::make_pixel(255, 10, 20, 30));
  EXPECT_EQ(run(6, 1, 1, {0xFF, 0x7F})[0], gool::make_pixel(255, 248, 248, 248));
  EXPECT_EQ(run(7, 1, 1, {0xFF, 0xFF})[0], gool::make_pixel(255, 248, 252, 248));
  // 565: red 0b10000, green 0b100000, blue 0b00001.
  EXPECT_EQ(run(7, 1, 1, {0x01, 0x84})[0], gool::make_pixel(255, 0x80, 0x80, 8));
  EXPECT_EQ(run(9, 1, 1, {1, 2, 3, 4})[0], 0x04010203u);
}

TEST(ColorSpaceConverter, Bgr32ShortLastGroupReadsZeros) {
  auto out = run(9, 3, 1, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(out[0], 0x04010203u);
  EXPECT_EQ(out[1], 0x00050600u);  // b0 = 0, b1 = s5, b2 = s4, b3 = 0
  EXPECT_EQ(out[2], 0x12345678u);  // untouched
}

TEST(ColorSpaceConverter, CopyingKindsAndStraightAlpha) {
  for (int code : {0, 8, 12, -3}) {
    auto conv = make_color_space_converter(code, {2, 1});
    EXPECT_EQ(conv->has_straight_alpha(), code == 8) << code;
    // Longer than the frame: only 8 bytes are copied.
    std::vector<uint8_t> src = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<argb> out(3, 0xEEEEEEEE);
    conv->convert(tool::bytes(src.data(), src.size()), out.data());
    EXPECT_EQ(out[0], 0x04030201u);
    EXPECT_EQ(out[1], 0x08070605u);
    EXPECT_EQ(out[2], 0xEEEEEEEEu);
  }
  EXPECT_TRUE(make_color_space_converter(9, {1, 1})->has_straight_alpha());
  EXPECT_FALSE(make_color_space_converter(1, {2, 2})->has_straight_alpha());
}

TEST(ColorSpaceConverter, ShortSourcesAndOddPlanarSizesAreRefused) {
  struct refusal {
    int code, w, h;
    size_t bytes;
    bool converts;
  };
  const refusal cases[] = {
      {1, 4, 4, 23, false}, {1, 4, 4, 24, true}, {2, 4, 4, 0, false}, {3, 4, 4, 23, false},
      {3, 3, 4, 100, false}, {1, 4, 3, 100, false}, {2, 5, 5, 100, false},
      {4, 4, 2, 15, false}, {4, 4, 2, 16, true},
  };
  for (auto c : cases) {
    std::vector<uint8_t> src(c.bytes, 200);
    std::vector<argb> out(size_t(c.w) * c.h, 7);
    auto conv = make_color_space_converter(c.code, {c.w, c.h});
    EXPECT_EQ(conv->convert(tool::bytes(src.data(), src.size()), out.data()), c.converts)
        << c.code << " " << c.w << "x" << c.h << " " << c.bytes;
    if (!c.converts) {
      for (argb p : out) ASSERT_EQ(p, 7u);
    }
  }
  EXPECT_EQ(gool::color_space_frame_bytes(1, {64, 48}), 64u * 48 * 3 / 2);
  EXPECT_EQ(gool::color_space_frame_bytes(4, {64, 48}), 64u * 48 * 2);
  EXPECT_EQ(gool::color_space_frame_bytes(5, {3, 3}), 27u);
  EXPECT_EQ(gool::color_space_frame_bytes(8, {-1, 3}), 0u);
  EXPECT_TRUE(gool::color_space_needs_even_size(3));
  EXPECT_FALSE(gool::color_space_needs_even_size(4));
}

// Short RGB sources convert only the whole pixels they hold.
TEST(ColorSpaceConverter, ShortRgbSourcesStopAtTheirLastWholePixel) {
  auto out = run(5, 2, 1, {1, 2, 3, 4, 5});
  EXPECT_EQ(out[0], gool::make_pixel(255, 1, 2, 3));
  EXPECT_EQ(out[1], 0x12345678u);
  out = run(6, 2, 1, {0, 0, 9});
  EXPECT_EQ(out[1], 0x12345678u);
}

// The row-wise planar walk computes what the tables give, across chunk edges and in odd
// column pair counts.
TEST(ColorSpaceConverter, PlanarFastWalkEqualsTheTableWalk) {
  std::mt19937 random(7);
  for (int code : {1, 2, 3}) {
    for (auto size : {gool::geom::point_t<int>{2, 2}, {6, 4}, {600, 4}, {514, 2}}) {
      std::vector<uint8_t> src(gool::color_space_frame_bytes(code, size));
      for (auto& b : src) b = uint8_t(random());
      auto conv = make_color_space_converter(code, size);
      auto* yv = static_cast<gool::yv_base_converter*>(conv.ptr());
      std::vector<argb> fast(size_t(size.x) * size.y), slow(fast.size());
      ASSERT_TRUE(yv->convert(tool::bytes(src.data(), src.size()), fast.data()));
      ASSERT_TRUE(yv->convert_by_tables(tool::bytes(src.data(), src.size()), slow.data()));
      EXPECT_EQ(fast, slow) << code << " " << size.x << "x" << size.y;
    }
  }
}

// ---- Against libswscale

struct sws_case {
  int code;
  AVPixelFormat format;
  const char* name;
};

std::vector<argb> swscale_bgra(const sws_case& c, int w, int h, const std::vector<uint8_t>& src) {
  SwsContext* ctx = sws_getContext(w, h, c.format, w, h, AV_PIX_FMT_BGRA,
                                   SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
  EXPECT_NE(ctx, nullptr);
  std::vector<argb> out(size_t(w) * h);
  const uint8_t* planes[4] = {src.data(), nullptr, nullptr, nullptr};
  int strides[4] = {w, 0, 0, 0};
  size_t luma = size_t(w) * h, quarter = luma / 4;
  switch (c.code) {
    case 1:  // V plane first: hand libswscale the U plane from the second slot
      planes[1] = src.data() + luma + quarter;
      planes[2] = src.data() + luma;
      strides[1] = strides[2] = w / 2;
      break;
    case 2:
      planes[1] = src.data() + luma;
      planes[2] = src.data() + luma + quarter;
      strides[1] = strides[2] = w / 2;
      break;
    case 3:
      planes[1] = src.data() + luma;
      strides[1] = w;
      break;
    case 4: strides[0] = w * 2; break;
  }
  uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out.data()), nullptr, nullptr, nullptr};
  int dst_strides[4] = {w * 4, 0, 0, 0};
  sws_scale(ctx, planes, strides, 0, h, dst, dst_strides);
  sws_freeContext(ctx);
  return out;
}

TEST(ColorSpaceConverter, RandomYuvFramesMatchLibswscaleWithinTwo) {
  const sws_case cases[] = {{1, AV_PIX_FMT_YUV420P, "YV12"},
                            {2, AV_PIX_FMT_YUV420P, "YUV420"},
                            {3, AV_PIX_FMT_NV12, "NV12"},
                            {4, AV_PIX_FMT_YUYV422, "YUY2"}};
  const int w = 64, h = 48;
  std::mt19937 random(120);
  for (const auto& c : cases) {
    std::vector<uint8_t> src(gool::color_space_frame_bytes(c.code, {w, h}));
    // Studio-range samples, as a decoder produces them, plus a few out-of-range extremes.
    std::uniform_int_distribution<int> sample(16, 240);
    for (auto& b : src) b = uint8_t(sample(random));
    src[0] = 0;
    src[1] = 255;
    auto ours = run(c.code, w, h, src);
    auto theirs = swscale_bgra(c, w, h, src);
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
      for (int shift : {0, 8, 16}) {
        int a = int((ours[i] >> shift) & 0xFF), b = int((theirs[i] >> shift) & 0xFF);
        worst = std::max(worst, std::abs(a - b));
      }
    EXPECT_LE(worst, 2) << c.name;
    for (argb p : ours) ASSERT_EQ(gool::pixel_alpha(p), 255u);
  }
}

}  // namespace
