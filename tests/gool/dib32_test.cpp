// DIB sections: zeroed top-down memory with a drawing context over the same pixels, and bitmaps
// made from them.
#include "gool/dib32.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>

#include "gool/bitmap.h"

namespace gool {
namespace {

using tool::handle;

TEST(Dib32, NewSectionIsZeroedWithAStrideOfFourBytesAPixel) {
  handle<dib32> d(new dib32({3, 2}));
  ASSERT_NE(d->bits(), nullptr);
  EXPECT_EQ(d->stride(), 12);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(d->bits()[i], 0) << i;
  EXPECT_FALSE(d->has_dc());
  auto opaque = bitmap::bitmap_from_dib(*d, false);
  EXPECT_EQ(opaque->size(), (geom::point_t<int>(3, 2)));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(opaque->pixels()[i], 0xFF000000u);
  EXPECT_TRUE(opaque->is_linked());
  d = nullptr;  // never asked for a context: only the memory goes
}

TEST(Dib32, BitmapWithAlphaPremultipliesTheDibBytes) {
  handle<dib32> d(new dib32({2, 1}));
  const uint8_t px[8] = {200, 100, 50, 128, 1, 2, 3, 255};
  std::memcpy(d->bits(), px, 8);
  auto b = bitmap::bitmap_from_dib(*d, true);
  EXPECT_EQ(b->pixels()[0], make_pixel(128, 25, 50, 100));
  EXPECT_EQ(b->pixels()[1], make_pixel(255, 3, 2, 1));
  EXPECT_TRUE(b->has_alpha());
}

TEST(Dib32, TheContextDrawsIntoTheSectionsMemory) {
  handle<dib32> d(new dib32({4, 4}));
  cairo_t* cr = d->dc();
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(d->dc(), cr);  // made once
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 1, 2, 2, 1);
  cairo_fill(cr);
  auto b = bitmap::bitmap_from_dib(*d, true);
  EXPECT_EQ(b->row(2)[1], 0xFFFF0000u);
  EXPECT_EQ(b->row(2)[3], 0u);
  EXPECT_EQ(b->row(1)[1], 0u);
  // Top-down rows: row 2 starts at byte 2 * stride.
  EXPECT_EQ(d->bits()[2 * 16 + 4 + 2], 255);  // red of pixel (1, 2)
}

TEST(Dib32, FailedCreationLeavesNoPixels) {
  for (geom::point_t<int> size : {geom::point_t<int>(0, 5), geom::point_t<int>(-1, -1),
                                  geom::point_t<int>(1 << 20, 1)}) {
    handle<dib32> d(new dib32(size));
    EXPECT_EQ(d->bits(), nullptr);
    EXPECT_EQ(d->dc(), nullptr);
    EXPECT_EQ(bitmap::bitmap_from_dib(*d, true)->pixel_count(), 0u);
  }
}

TEST(Dib32, BitmapFromAPlatformBitmap) {
  pal::dib_section s(2, 1);
  const uint8_t px[8] = {200, 100, 50, 128, 9, 9, 9, 0};
  std::memcpy(s.bits(), px, 8);
  auto as_is = bitmap::from_hbitmap(s, true);
  EXPECT_EQ(as_is->pixels()[0], make_pixel(128, 50, 100, 200));  // taken as premultiplied
  auto opaque = bitmap::from_hbitmap(s, false);
  EXPECT_EQ(opaque->pixels()[1], make_pixel(255, 9, 9, 9));
  pal::dib_section none(0, 0);
  EXPECT_EQ(bitmap::from_hbitmap(none, true)->pixel_count(), 0u);
}

}  // namespace
}  // namespace gool
