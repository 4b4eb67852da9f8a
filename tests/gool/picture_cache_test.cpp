// The decoded-picture cache: pictures decoded from their bytes share one budget, the least
// recently used give their pixels back and read the same pixels again, changed or drawn-on
// pictures keep theirs.
#include "gool/picture_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "gool/bitmap.h"
#include "gool/cache_record.h"
#include "gool/image.h"
#include "gool/image_writer.h"

namespace gool {
namespace {

using tool::handle;

constexpr int side = 64;
constexpr uint64_t picture_bytes = uint64_t(side) * side * sizeof(argb);

// PNG bytes of a picture whose pixels depend on the seed, so that no two pictures match.
tool::array<tool::byte> png_of(int seed) {
  handle<bitmap> b(new bitmap({side, side}, true));
  argb* p = b->pixels();
  for (int k = 0; k < side * side; ++k) p[k] = make_pixel(255, uint32_t(k * 7 + seed), uint32_t(k / 3 + seed * 5), uint32_t(seed));
  tool::array<tool::byte> bytes;
  png_writer(bytes).write(*b, 0);
  return bytes;
}

std::vector<argb> pixels_of(bitmap& b) {
  const pixel_view_t v = b.pixel_view();
  return std::vector<argb>(v.pixels, v.pixels + size_t(v.width) * size_t(v.height));
}

struct fake_surface : cache_owner {};

class picture_cache_test : public ::testing::Test {
 protected:
  std::vector<handle<bitmap>> pictures;
  std::vector<std::vector<argb>> decoded;  // each picture's pixels as first decoded

  void SetUp() override { set_decoded_picture_budget(picture_bytes * 3); }
  void TearDown() override {
    pictures.clear();
    set_decoded_picture_budget(0);
  }

  bitmap& load(int seed) {
    handle<image> img = image::create_from_data(png_of(seed), "test:picture.png");
    EXPECT_TRUE(img && img->is_bitmap());
    pictures.push_back(handle<bitmap>(static_cast<bitmap*>(img.ptr())));
    decoded.push_back(pixels_of(*pictures.back()));
    return *pictures.back();
  }
};

TEST_F(picture_cache_test, ManyPicturesStayWithinTheBudgetAndReadTheirPixelsAgain) {
  const uint64_t before = decoded_picture_bytes();
  for (int k = 0; k < 10; ++k) load(k);
  EXPECT_LE(decoded_picture_bytes() - before, picture_bytes * 3);
  // Every picture, the given-back ones first, reads the pixels it was decoded with.
  for (size_t k = 0; k < pictures.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(pictures[k]->is_valid());
    EXPECT_EQ(pictures[k]->pixel_count(), size_t(side * side));
    EXPECT_EQ(pixels_of(*pictures[k]), decoded[k]);
    EXPECT_LE(decoded_picture_bytes() - before, picture_bytes * 3);
  }
  // A lower budget gives back at once, down to the two most recently used.
  set_decoded_picture_budget(1);
  EXPECT_EQ(decoded_picture_bytes() - before, picture_bytes * 2);
  EXPECT_EQ(pictures[0]->row(side - 1)[side - 1], decoded[0].back());
}

TEST_F(picture_cache_test, GivingBackDropsTheDeviceCopies) {
  bitmap& first = load(1);
  fake_surface surface;
  first.backend_cache_for(&surface);
  for (int k = 2; k < 6; ++k) load(k);
  EXPECT_EQ(first.first_record(), nullptr);
  EXPECT_EQ(surface.first_record(), nullptr);
  EXPECT_EQ(pixels_of(first), decoded[0]);
}

TEST_F(picture_cache_test, ChangedAndDrawnOnPicturesKeepTheirPixels) {
  const uint64_t before = decoded_picture_bytes();
  bitmap& filled = load(1);
  filled.fill(0xFF102030u);
  bitmap& drawn = load(2);
  drawn.keep_pixels();  // what a drawing surface over the bitmap does first
  drawn.pixels()[0] = 0xFFABCDEFu;
  const argb filled_pixel = filled.pixels()[0];
  for (int k = 3; k < 9; ++k) load(k);
  // Neither left its pixels to be decoded again from the bytes.
  EXPECT_EQ(filled.pixels()[0], filled_pixel);
  EXPECT_EQ(drawn.pixels()[0], 0xFFABCDEFu);
  EXPECT_LE(decoded_picture_bytes() - before, picture_bytes * 3);
}

TEST_F(picture_cache_test, PicturesWithoutSourceBytesStayOut) {
  const uint64_t before = decoded_picture_bytes();
  tool::array<tool::byte> bytes = png_of(4);
  handle<image> img = image::create_from_bytes(bytes.as_slice(), "test:picture.png");
  ASSERT_TRUE(img);
  handle<bitmap> made(new bitmap({side, side}, true));
  EXPECT_EQ(decoded_picture_bytes(), before);
}

}  // namespace
}  // namespace gool
