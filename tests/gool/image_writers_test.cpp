// The writers and save_image: PNG, JPEG and WebP round trips through the readers, lossless WebP's
// chunk, format codes without a writer, and library errors that end a save with 0 bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "gool/animated_image.h"
#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/image.h"
#include "gool/image_writer.h"
#include "gool/path_image.h"
#include "pal/image_decoder.h"

namespace gool {
namespace {

using tool::handle;

// 4 x 2: opaque, half-transparent, transparent and faint pixels, premultiplied.
handle<bitmap> sample() {
  handle<bitmap> b(new bitmap({4, 2}, true));
  const argb px[8] = {make_pixel(255, 10, 200, 30), make_pixel(255, 255, 255, 255),
                      premultiply(make_pixel(128, 200, 100, 50)), 0,
                      premultiply(make_pixel(3, 255, 0, 0)), make_pixel(255, 0, 0, 0),
                      premultiply(make_pixel(200, 1, 2, 250)), make_pixel(255, 77, 66, 55)};
  std::memcpy(b->pixels(), px, sizeof px);
  return b;
}

handle<image> read_back(const tool::array<tool::byte>& bytes) {
  return image::create_from_bytes(bytes.as_slice(), "mem:w");
}

TEST(ImageWriters, PngAndLosslessWebpRoundTrips) {
  handle<bitmap> b = sample();
  for (int format : {1, 7}) {
    tool::array<tool::byte> out;
    size_t n = save_image(*b, out, format, 0);
    ASSERT_GT(n, 0u) << format;
    if (format == 7) {
      ASSERT_GT(out.size(), 16u);
      EXPECT_EQ(std::memcmp(out.head() + 12, "VP8L", 4), 0);  // the lossless chunk
    }
    handle<image> back = read_back(out);
    ASSERT_TRUE(back && back->is_bitmap()) << format;
    EXPECT_EQ(back->format, format);
    auto& d = static_cast<bitmap&>(*back);
    ASSERT_EQ(d.size(), b->size());
    for (size_t i = 0; i < 8; ++i) {
      argb p = b->pixels()[i];
      // Opaque pixels come back exactly; others as the straight colour premultiplied again.
      argb want = pixel_alpha(p) == 255 ? p : premultiply(unpremultiply(p));
      EXPECT_EQ(d.pixels()[i], want) << format << " pixel " << i;
    }
  }
}

bool near(argb a, argb b, int tolerance) {
  for (int s = 0; s < 32; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}

struct decoder_app : application {
  handle<pal::image_decoder> decoder{new pal::image_decoder()};
  tool::resource* imaging_factory() override { return decoder.ptr(); }
};
application* writer_app = nullptr;

TEST(ImageWriters, LossyFormatsAndQuality) {
  handle<bitmap> b(new bitmap({16, 16}, false));
  for (size_t i = 0; i < 256; ++i) b->pixels()[i] = make_pixel(255, 200, 40, uint32_t(i < 128 ? 20 : 230));

  tool::array<tool::byte> webp;
  ASSERT_GT(save_image(*b, webp, 7, 90), 0u);
  EXPECT_EQ(std::memcmp(webp.head() + 12, "VP8 ", 4), 0);
  handle<image> back = read_back(webp);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->has_alpha());
  EXPECT_TRUE(near(static_cast<bitmap&>(*back).pixels()[0], b->pixels()[0], 12));

  handle<decoder_app> app(new decoder_app());
  writer_app = app.ptr();
  auto saved = path_image::default_application;
  path_image::default_application = [] { return writer_app; };
  tool::array<tool::byte> low, high;
  size_t small = save_image(*b, low, 2, 10), large = save_image(*b, high, 2, 100);
  ASSERT_GT(small, 0u);
  EXPECT_GT(large, small);  // the caller's quality reaches the encoder
  back = read_back(high);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->format, format_platform);  // a decoded JPEG carries 0
  EXPECT_TRUE(near(static_cast<bitmap&>(*back).pixels()[200], b->pixels()[200], 6));
  path_image::default_application = saved;
  writer_app = nullptr;
}

TEST(ImageWriters, NothingWrittenOnRefusalOrLibraryError) {
  handle<bitmap> b = sample();
  tool::array<tool::byte> out(reinterpret_cast<const tool::byte*>("ab"), 2);
  for (int code : {0, 3, 4, 5, 6, 8, -1}) {
    EXPECT_EQ(save_image(*b, out, code, 80), 0u) << code;
    EXPECT_EQ(out.size(), 2u) << code;
  }
  // Wider than JPEG allows: libjpeg's error ends the save and the process runs on.
  handle<bitmap> wide(new bitmap({70000, 1}, false));
  EXPECT_EQ(save_image(*wide, out, 2, 80), 0u);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_GT(save_image(*b, out, 2, 80), 2u);

  // Pictures without a usable bitmap.
  handle<animated_image> anim(new animated_image());
  anim->width = anim->height = 2;
  for (int code : {1, 2, 7}) EXPECT_EQ(save_image(*anim, out, code, 0), 0u) << code;
  handle<bitmap> broken(new bitmap({2, 2}, true));
  broken->pixel_array().size(3);
  for (int code : {1, 2, 7}) EXPECT_EQ(save_image(*broken, out, code, 0), 0u) << code;
}

}  // namespace
}  // namespace gool
