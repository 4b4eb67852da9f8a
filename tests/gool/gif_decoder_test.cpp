// The GIF decoder: frames, delays and disposals, clipping, colour tables, interlacing, loop
// counts, damaged and oversized files, and agreement with an independent decoder on real LZW data.
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include "gool/gif_decoder.h"
#include "gool/image.h"
#include "gool/image_limits.h"
#include "tools/gif_builder.h"

namespace gool {
namespace {

using test::byte_vector;
using test::gif_builder;
using test::gif_frame;

const std::vector<uint8_t> four_colours = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};

tool::handle<animated_image> decode(const byte_vector& v) {
  tool::handle<animated_image> out;
  if (!gif_decode(tool::bytes(v.data(), v.size()), out)) return nullptr;
  return out;
}

gif_frame solid(int w, int h, uint8_t index) {
  gif_frame f;
  f.width = w;
  f.height = h;
  f.indices.assign(size_t(w * h), index);
  return f;
}

argb pixel(const image* img, int x, int y) {
  auto* b = static_cast<const bitmap*>(img);
  return const_cast<bitmap*>(b)->row(y)[x];
}

TEST(GifDecoder, DelaysDisposalsAndPositions) {
  gif_frame a = solid(10, 10, 0), b = solid(10, 10, 1), c = solid(4, 4, 2);
  a.delay = 0;
  a.disposal = 1;
  b.delay = 25;
  b.disposal = 2;
  c.left = 3;
  c.top = 5;
  c.control = false;  // no extension: counts as a zero delay
  auto anim = decode(gif_builder(12, 12, four_colours).frame(a).frame(b).frame(c).trailer().bytes);
  ASSERT_TRUE(anim);
  ASSERT_EQ(anim->frame_count(), 3u);
  EXPECT_EQ(anim->size(), (geom::point_t<int>{12, 12}));
  struct expect { int delay, dispose, x, y, replace; };
  const expect want[] = {{100, 0, 0, 0, 0}, {250, 1, 0, 0, 0}, {100, 2, 3, 5, 0}};
  for (size_t i = 0; i < 3; ++i) {
    const auto& f = anim->frame_at(i);
    EXPECT_EQ(f.delay, want[i].delay) << i;
    EXPECT_EQ(f.dispose, want[i].dispose) << i;
    EXPECT_EQ(f.x, want[i].x) << i;
    EXPECT_EQ(f.y, want[i].y) << i;
    EXPECT_EQ(f.replace, want[i].replace) << i;
  }
  EXPECT_EQ(pixel(anim->frame_at(1).img.ptr(), 9, 9), make_pixel(255, 0, 255, 0));
  EXPECT_FALSE(anim->frame_at(0).img->has_alpha());
}

TEST(GifDecoder, ClipsFramesToTheScreen) {
  gif_frame f;
  f.left = 8;
  f.width = 10;
  f.height = 2;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x) f.indices.push_back(uint8_t((x + y) % 4));
  auto anim = decode(gif_builder(12, 12, four_colours).frame(f).trailer().bytes);
  ASSERT_TRUE(anim);
  const image* img = anim->frame_at(0).img.ptr();
  EXPECT_EQ(img->size(), (geom::point_t<int>{4, 2}));
  // The kept columns are the file's first four of each row, not a re-wrapped stream.
  EXPECT_EQ(pixel(img, 3, 0), make_pixel(255, 255, 255, 255));
  EXPECT_EQ(pixel(img, 0, 1), make_pixel(255, 0, 255, 0));

  f.left = 12;
  EXPECT_FALSE(decode(gif_builder(12, 12, four_colours).frame(f).trailer().bytes));
}

TEST(GifDecoder, LoopCountOnlyAtTheTrailer) {
  gif_builder g(2, 2, four_colours);
  g.loop(3).frame(solid(2, 2, 0)).frame(solid(2, 2, 1));
  byte_vector cut = g.bytes;
  auto anim = decode(g.trailer().bytes);
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->loop_count, 3);
  anim = decode(cut);
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->frame_count(), 2u);
  EXPECT_EQ(anim->loop_count, 0);
}

TEST(GifDecoder, BuiltInPaletteWithoutTables) {
  gif_frame f = solid(2, 1, 1);
  f.indices[1] = 0;
  auto anim = decode(gif_builder(2, 1).frame(f).trailer().bytes);
  ASSERT_TRUE(anim);
  EXPECT_EQ(pixel(anim->frame_at(0).img.ptr(), 0, 0), make_pixel(255, 0xF8, 0xF8, 0xF8));
  EXPECT_EQ(pixel(anim->frame_at(0).img.ptr(), 1, 0), make_pixel(255, 0, 0, 0));  // t = 0
  uint8_t table[256][3];
  gif_builtin_palette(table);
  EXPECT_EQ(table[2][0], 0xF8);  // t = 1: red only
  EXPECT_EQ(table[2][1], 0);
  EXPECT_EQ(table[255][0], 0);  // t = 6: green and blue at level 4
  EXPECT_EQ(table[255][1], 4);
  EXPECT_EQ(table[255][2], 4);
}

TEST(GifDecoder, UnknownExtensionEndsDecodingKeepingFrames) {
  auto anim = decode(gif_builder(2, 2, four_colours)
                         .frame(solid(2, 2, 0))
                         .raw({0x21, 0x02, 1, 0, 0})
                         .frame(solid(2, 2, 1))
                         .trailer()
                         .bytes);
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->frame_count(), 1u);
}

TEST(GifDecoder, TransparencyLocalTablesAndInterlace) {
  gif_frame f;
  f.width = 3;
  f.height = 11;  // every interlace pass has rows
  for (int i = 0; i < 33; ++i) f.indices.push_back(uint8_t(i % 3));
  f.local_rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  f.transparent = 2;
  gif_frame g = f;
  g.interlaced = true;
  auto plain = decode(gif_builder(3, 11, four_colours).frame(f).trailer().bytes);
  auto laced = decode(gif_builder(3, 11, four_colours).frame(g).trailer().bytes);
  ASSERT_TRUE(plain && laced);
  const image* p = plain->frame_at(0).img.ptr();
  const image* q = laced->frame_at(0).img.ptr();
  EXPECT_TRUE(p->has_alpha());
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 3; ++x) {
      int k = (y * 3 + x) % 3;
      argb want = k == 2 ? 0 : make_pixel(255, 10 + 30 * k, 20 + 30 * k, 30 + 30 * k);
      EXPECT_EQ(pixel(p, x, y), want) << x << "," << y;
      EXPECT_EQ(pixel(q, x, y), want) << x << "," << y;
    }
}

TEST(GifDecoder, DamagedFilesFail) {
  gif_frame big_code = solid(2, 2, 0);
  big_code.min_code_size = 12;
  gif_frame outside = solid(2, 2, 3);
  outside.local_rgb = {1, 2, 3, 4, 5, 6};  // two entries: index 3 is outside
  byte_vector good = gif_builder(2, 2, four_colours).frame(solid(2, 2, 1)).trailer().bytes;
  byte_vector short_data = gif_builder(2, 2, four_colours).bytes;
  short_data.insert(short_data.end(), {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 8, 1, 0x00, 0});
  const struct {
    const char* name;
    byte_vector bytes;
  } cases[] = {
      {"minimum code size 12", gif_builder(2, 2, four_colours).frame(big_code).trailer().bytes},
      {"index outside the table", gif_builder(2, 2, four_colours).frame(outside).trailer().bytes},
      {"wrong version", [&] { byte_vector v = good; v[4] = '8'; return v; }()},
      {"header only", byte_vector(good.begin(), good.begin() + 12)},
      {"truncated global table", byte_vector(good.begin(), good.begin() + 20)},
      {"data ends before the pixels", short_data},
      {"empty frame", [&] { byte_vector v = good; v[13 + 12 + 8 + 5] = 0; return v; }()},
  };
  for (const auto& c : cases) EXPECT_FALSE(decode(c.bytes)) << c.name;
  EXPECT_TRUE(decode(good));
  // Every prefix of a good file decodes or declines; none crashes.
  for (size_t n = 0; n < good.size(); ++n) decode(byte_vector(good.begin(), good.begin() + long(n)));
}

TEST(GifDecoder, HugeHeadersRefusedBeforeAllocating) {
  byte_vector tiny = gif_builder(65535, 65535, four_colours).bytes;
  tiny.insert(tiny.end(), {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x4C, 0x01, 0, 0x3B});
  ASSERT_LT(tiny.size(), 100u);
  EXPECT_FALSE(decode(tiny));

  // The canvas and every frame count together.
  uint64_t old = image_pixel_limit();
  set_image_pixel_limit(100 + 2 * 50);
  gif_builder g(10, 10, four_colours);
  g.frame(solid(10, 5, 0)).frame(solid(10, 5, 1));
  EXPECT_TRUE(decode(g.bytes));
  g.frame(solid(1, 1, 0));
  EXPECT_FALSE(decode(g.bytes));
  set_image_pixel_limit(old);
}

// Real compression (long strings, the code width growing to 12 bits, clear codes when the table
// fills) against stb_image's decoder.
TEST(GifDecoder, AgreesWithAnIndependentDecoder) {
  const int w = 97, h = 83;
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 256; ++i) rgb.insert(rgb.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
  gif_frame f;
  f.width = w;
  f.height = h;
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245 + 12345;
      // Runs and repeats with some noise, so strings of every length occur.
      f.indices.push_back(uint8_t((x / 7 + y / 5) % 13 + ((seed >> 24) % 5 == 0 ? (seed >> 16) % 200 : 0)));
    }
  byte_vector file = gif_builder(w, h, rgb).frame(f).trailer().bytes;
  auto anim = decode(file);
  ASSERT_TRUE(anim);
  int sw = 0, sh = 0, comp = 0;
  stbi_uc* ref = stbi_load_from_memory(file.data(), int(file.size()), &sw, &sh, &comp, 4);
  ASSERT_NE(ref, nullptr);
  ASSERT_EQ(sw, w);
  ASSERT_EQ(sh, h);
  const image* img = anim->frame_at(0).img.ptr();
  int mismatches = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const stbi_uc* p = ref + (y * w + x) * 4;
      if (pixel(img, x, y) != make_pixel(p[3], p[0], p[1], p[2])) ++mismatches;
      if (f.indices[size_t(y * w + x)] != 0 &&
          pixel(img, x, y) != make_pixel(255, rgb[f.indices[size_t(y * w + x)] * 3], rgb[f.indices[size_t(y * w + x)] * 3 + 1], rgb[f.indices[size_t(y * w + x)] * 3 + 2]))
        ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
  stbi_image_free(ref);
}

}  // namespace
}  // namespace gool

namespace gool {
namespace {

TEST(GifReader, OneFrameIsABitmapSeveralAnAnimation) {
  gif_builder one(3, 2, four_colours);
  one.frame(solid(3, 2, 2)).trailer();
  tool::handle<image> img = image::create_from_bytes(tool::bytes(one.bytes.data(), one.bytes.size()), "a.gif");
  ASSERT_TRUE(img);
  EXPECT_TRUE(img->is_bitmap());
  EXPECT_EQ(img->format, format_gif);
  EXPECT_STREQ(img->url.c_str(), "a.gif");
  EXPECT_EQ(pixel(img.ptr(), 2, 1), make_pixel(255, 0, 0, 255));

  gif_builder two(3, 2, four_colours);
  two.frame(solid(3, 2, 2)).frame(solid(1, 1, 0)).trailer();
  img = image::create_from_bytes(tool::bytes(two.bytes.data(), two.bytes.size()), "b.gif");
  ASSERT_TRUE(img);
  EXPECT_FALSE(img->is_bitmap());
  EXPECT_EQ(img->size(), (geom::point_t<int>{3, 2}));
}

}  // namespace
}  // namespace gool
