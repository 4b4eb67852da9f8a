// Encoding bitmaps as PNG for their source bytes and data URLs, the decoding entry with the raw
// BGRA reader, and cursors made from decoded pictures.
#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gool/bitmap.h"
#include "gool/cursor.h"
#include "gool/image.h"
#include "gool/image_writer.h"
#include "tool/base64.h"
#include "tool/stream.h"

namespace gool {
namespace {

using tool::handle;

// Decodes PNG bytes with libpng's own reader into straight B, G, R, A words.
std::vector<uint32_t> decode_png(tool::bytes data, int& w, int& h) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.start, data.length)) return {};
  img.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> px(size_t(img.width) * img.height);
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return {};
  w = int(img.width);
  h = int(img.height);
  return px;
}

std::vector<tool::byte> bgra_block(uint32_t w, uint32_t h, std::vector<tool::byte> pixel_bytes) {
  std::vector<tool::byte> v = {'B', 'G', 'R', 'A'};
  for (uint32_t x : {w, h})
    for (int s = 24; s >= 0; s -= 8) v.push_back(tool::byte(x >> s));
  v.insert(v.end(), pixel_bytes.begin(), pixel_bytes.end());
  return v;
}

tool::bytes as_bytes(const std::vector<tool::byte>& v) { return tool::bytes(v.data(), v.size()); }

TEST(ImageCodec, BitmapMadeInMemoryEncodesAsPngOnce) {
  handle<bitmap> b(new bitmap({3, 2}, true));
  const argb pixels[] = {make_pixel(255, 10, 20, 30), make_pixel(128, 100, 50, 0), 0,
                         make_pixel(64, 64, 32, 16), make_pixel(255, 255, 255, 255),
                         make_pixel(1, 1, 0, 0)};
  std::memcpy(b->pixels(), pixels, sizeof pixels);

  std::string url(b->to_data_url().c_str());
  const std::string head = "data:image/png;base64,";
  ASSERT_EQ(url.compare(0, head.size(), head), 0) << url;
  EXPECT_EQ(b->format, format_png);
  tool::bytes first = b->source_bytes();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(b->source_bytes().start, first.start);  // kept, not encoded again
  EXPECT_EQ(std::string(b->to_data_url().c_str()), url);

  // The file holds the straight-alpha pixels: exact where opaque, the unpremultiplied values
  // elsewhere, all zero where transparent.
  int w = 0, h = 0;
  std::vector<uint32_t> back = decode_png(first, w, h);
  ASSERT_EQ(back.size(), 6u);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(back[i], unpremultiply(pixels[i])) << i;
  EXPECT_EQ(back[1], make_pixel(128, 200, 100, 0));

  // The data URL's base64 is those bytes.
  tool::array<tool::byte> decoded;
  tool::chars b64(url.c_str() + head.size(), url.size() - head.size());
  tool::mem_stream_o<tool::byte> sink(decoded);
  ASSERT_TRUE(tool::base64_decode(b64, sink));
  EXPECT_EQ(decoded.as_slice(), first);
}

TEST(ImageCodec, KeptSourceBytesAndUnusableBitmaps) {
  handle<bitmap> gif(new bitmap({1, 1}, true));
  const tool::byte bytes[] = {'G', 'I', 'F'};
  gif->source = tool::array<tool::byte>(bytes, 3);
  gif->format = format_gif;
  EXPECT_EQ(gif->source_bytes(), tool::bytes(gif->source.as_slice()));

  // Bytes a platform decoder read name no type: the pixels are encoded instead.
  handle<bitmap> platform(new bitmap({1, 1}, false));
  platform->source = tool::array<tool::byte>(bytes, 3);
  EXPECT_GT(platform->source_bytes().length, 8u);
  EXPECT_EQ(platform->format, format_png);

  // Nothing to encode: no pixels, or an array that does not match the size.
  handle<bitmap> empty(new bitmap({0, 4}, true));
  EXPECT_TRUE(empty->source_bytes().empty());
  EXPECT_TRUE(empty->to_data_url().is_empty());
  EXPECT_EQ(empty->format, format_platform);
  handle<bitmap> wrong(new bitmap({2, 2}, true));
  wrong->pixel_array().size(3);
  tool::array<tool::byte> out;
  EXPECT_EQ(png_writer(out).write(*wrong, 0), 0u);
  EXPECT_EQ(out.size(), 0u);

  // A writer appends to what the array already holds and answers the new length.
  tool::array<tool::byte> more(bytes, 3);
  size_t n = png_writer(more).write(*gif, 0);
  EXPECT_EQ(n, more.size());
  EXPECT_GT(n, 3u);
  EXPECT_EQ(more[0], 'G');
  EXPECT_EQ(more[3], 0x89);  // the PNG signature follows
}

TEST(ImageCodec, RawBgraBlocks) {
  // 2 x 1, straight half-transparent red then opaque blue.
  auto good = bgra_block(2, 1, {0, 0, 255, 128, 255, 0, 0, 255});
  handle<image> img = image::create_from_bytes(as_bytes(good), "mem:a");
  ASSERT_TRUE(img);
  ASSERT_TRUE(img->is_bitmap());
  auto& b = static_cast<bitmap&>(*img);
  EXPECT_EQ(b.size(), (geom::point_t<int>(2, 1)));
  EXPECT_TRUE(b.has_alpha());
  EXPECT_EQ(b.pixels()[0], make_pixel(128, 128, 0, 0));  // premultiplied
  EXPECT_EQ(b.pixels()[1], make_pixel(255, 0, 0, 255));
  EXPECT_EQ(img->format, format_bgra);
  EXPECT_EQ(img->url, "mem:a");
  EXPECT_TRUE(img->source.size() == 0);  // create_from_bytes keeps no bytes

  struct refused {
    const char* what;
    std::vector<tool::byte> bytes;
  };
  const refused cases[] = {
      {"four bytes", {'B', 'G', 'R', 'A'}},
      {"five bytes of nothing", {1, 2, 3, 4, 5}},
      {"one pixel byte short", bgra_block(2, 1, {0, 0, 255, 128, 255, 0, 0})},
      {"one pixel byte over", bgra_block(2, 1, {0, 0, 255, 128, 255, 0, 0, 255, 0})},
      {"header cut", {'B', 'G', 'R', 'A', 0, 0, 0, 1, 0}},
      {"huge size without pixels", bgra_block(0x40000000, 4, {})},
      {"sides past 31 bits", bgra_block(0x80000000u, 0x80000000u, {})},
      {"zero width", bgra_block(0, 1, {})},
  };
  for (const refused& c : cases) EXPECT_FALSE(image::create_from_bytes(as_bytes(c.bytes), "")) << c.what;

  // create_from_data keeps the array, so the data URL carries the original bytes.
  tool::array<tool::byte> data(good.data(), good.size());
  handle<image> kept = image::create_from_data(data, "");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->source_bytes(), tool::bytes(data.as_slice()));
  std::string url(kept->to_data_url().c_str());
  EXPECT_EQ(url.rfind("data:image/bmp;base64,QkdSQQ", 0), 0u) << url;
}

TEST(ImageCodec, CursorFromDecodedPicture) {
  auto block = bgra_block(2, 2, std::vector<tool::byte>(16, 255));
  handle<cursor> c = cursor::from_bytes(as_bytes(block), "mem:c");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->stock_index, -1);
  EXPECT_EQ(c->url, "mem:c");
  EXPECT_EQ(c->value.width, 2);
  EXPECT_EQ(c->value.height, 2);
  EXPECT_EQ(c->value.hot_x, 0);
  EXPECT_EQ(c->value.hot_y, 0);
  EXPECT_EQ(c->value.pixels.size(), 4u);
  EXPECT_FALSE(cursor::from_bytes(as_bytes(bgra_block(2, 2, {1, 2, 3})), ""));
}

}  // namespace
}  // namespace gool
