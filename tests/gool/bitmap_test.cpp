// Bitmaps: initial pixels, the live list, fills, solid colours, copies, blits with clipping,
// blends, orientation steps and the generation counter.
#include "gool/bitmap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gool/live_bitmaps.h"

namespace gool {
namespace {

using tool::handle;
using rect = geom::rect_t<int>;
using pt = geom::point_t<int>;

// A bitmap whose pixel at (x, y) is 100 * y + x + 1, alpha 255, so every pixel is distinct.
handle<bitmap> numbered(int w, int h) {
  handle<bitmap> b(new bitmap({w, h}, true));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->row(y)[x] = 0xFF000000u | uint32_t(100 * y + x + 1);
  return b;
}

TEST(Bitmap, NewPixelsAreTransparentWithAlphaAndOpaqueBlackWithout) {
  handle<bitmap> a(new bitmap({2, 2}, true)), o(new bitmap({2, 2}, false));
  handle<bitmap> lazy(new bitmap({3, 1}, false, false));
  EXPECT_EQ(a->pixels()[3], 0u);
  EXPECT_EQ(o->pixels()[3], 0xFF000000u);
  EXPECT_EQ(lazy->pixel_count(), 0u);
  EXPECT_EQ(lazy->pixels()[2], 0xFF000000u);
  EXPECT_EQ(lazy->pixel_count(), 3u);
  EXPECT_GT(o->serial, a->serial);
}

TEST(Bitmap, EmptyBitmapsStayOffTheLiveListButTheirCopiesGoOn) {
  size_t before = live_bitmap_count();
  handle<bitmap> empty(new bitmap({0, 5}, true));
  EXPECT_FALSE(empty->is_linked());
  EXPECT_EQ(live_bitmap_count(), before);
  handle<bitmap> copy = bitmap::copy_of(*empty);
  EXPECT_TRUE(copy->is_linked());
  EXPECT_EQ(live_bitmap_count(), before + 1);
  copy = nullptr;
  EXPECT_EQ(live_bitmap_count(), before);
}

TEST(Bitmap, FillPremultipliesAndRaisesTheGeneration) {
  handle<bitmap> b(new bitmap({3, 2}, true));
  uint32_t g = b->generation();
  b->fill(0x80FF0000u);  // half-transparent pure red
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(b->pixels()[i], 0x80800000u);
  EXPECT_EQ(b->generation(), g + 1);
  // A pixel array that does not match the size is left alone.
  b->pixel_array().size(4);
  b->fill(0xFF00FF00u);
  EXPECT_EQ(b->pixels()[0], 0x80800000u);
  EXPECT_EQ(b->generation(), g + 1);
  EXPECT_EQ(b->pixel_view().pixels, nullptr);
  EXPECT_FALSE(b->is_valid());
}

TEST(Bitmap, SolidColour) {
  handle<bitmap> b(new bitmap({4, 4}, true));
  b->fill(0xFF102030u);
  b->row(3)[3] = 0;
  argb c = 1;
  EXPECT_TRUE(b->solid_color({10, 10, 20, 20}, c));  // wholly outside
  EXPECT_EQ(c, 0u);
  EXPECT_TRUE(b->solid_color({-5, -5, 2, 2}, c));
  EXPECT_EQ(c, 0xFF102030u);
  EXPECT_FALSE(b->solid_color({0, 0, 3, 3}, c));
}

TEST(Bitmap, MirroredAndTransposedCopies) {
  handle<bitmap> one = numbered(1, 1);
  auto m1 = handle<bitmap>(static_cast<bitmap*>(one->mirrored().ptr()));
  auto t1 = handle<bitmap>(static_cast<bitmap*>(one->transposed().ptr()));
  EXPECT_EQ(m1->pixels()[0], one->pixels()[0]);
  EXPECT_EQ(t1->pixels()[0], one->pixels()[0]);

  handle<bitmap> b = numbered(2, 3);
  auto t = handle<bitmap>(static_cast<bitmap*>(b->transposed().ptr()));
  ASSERT_EQ(t->size(), pt(3, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(t->row(y)[x], b->row(x)[y]) << x << "," << y;
  auto m = handle<bitmap>(static_cast<bitmap*>(b->mirrored().ptr()));
  EXPECT_EQ(m->row(2)[0], b->row(2)[1]);
  EXPECT_EQ(b->mirrored().ptr(), m.ptr());  // made once
}

TEST(Bitmap, OrientationStepsKeepTheGeneration) {
  handle<bitmap> b = numbered(3, 3);
  uint32_t g = b->generation();
  b->flip_vertical();
  EXPECT_EQ(b->row(0)[0], 0xFF000000u | 201);
  EXPECT_EQ(b->row(1)[0], 0xFF000000u | 101);
  b->flip_horizontal();
  EXPECT_EQ(b->row(0)[0], 0xFF000000u | 203);
  b->transpose();
  EXPECT_EQ(b->generation(), g);
}

TEST(Bitmap, Premultiply) {
  handle<bitmap> a(new bitmap({1, 1}, true)), o(new bitmap({1, 1}, false));
  a->pixels()[0] = make_pixel(128, 50, 100, 200);
  o->pixels()[0] = make_pixel(7, 50, 100, 200);
  a->premultiply();
  o->premultiply();
  EXPECT_EQ(a->pixels()[0], make_pixel(128, 25, 50, 100));
  EXPECT_EQ(o->pixels()[0], make_pixel(255, 50, 100, 200));
}

TEST(Bitmap, RowsOutsideAreNull) {
  handle<bitmap> b(new bitmap({2, 2}, true));
  EXPECT_EQ(b->row(-1), nullptr);
  EXPECT_EQ(b->row(2), nullptr);
  EXPECT_NE(b->row(1), nullptr);
}

// Copies from a 4 x 3 numbered source into a cleared 4 x 3 destination; the expectation lists the
// destination pixels that changed, as (x, y, source x, source y).
struct copy_case {
  const char* name;
  pt at;
  rect from;
  std::vector<std::array<int, 4>> changed;
};

TEST(Bitmap, CopyRectClipsToBothBitmaps) {
  const copy_case cases[] = {
      {"inside", {1, 1}, {0, 0, 1, 0}, {{1, 1, 0, 0}, {2, 1, 1, 0}}},
      {"source right and bottom lowered", {0, 0}, {2, 1, 9, 9}, {{0, 0, 2, 1}, {1, 0, 3, 1}, {0, 1, 2, 2}, {1, 1, 3, 2}}},
      {"beyond the destination's edge", {3, 2}, {0, 0, 2, 2}, {{3, 2, 0, 0}}},
      {"negative source left raised", {1, 0}, {-2, 0, 0, 0}, {{1, 0, 0, 0}}},
      {"negative destination raised", {-1, 0}, {0, 0, 1, 0}, {{0, 0, 0, 0}}},
      {"negative destination cut the whole width", {-3, 0}, {0, 0, 1, 0}, {}},
      {"empty source", {0, 0}, {2, 0, 1, 0}, {}},
      {"far outside", {100000, 5}, {0, 0, 3, 2}, {}},
  };
  for (const copy_case& c : cases) {
    handle<bitmap> src = numbered(4, 3), dst(new bitmap({4, 3}, true));
    uint32_t g = dst->generation();
    dst->copy_rect(*src, c.at, c.from);
    EXPECT_EQ(dst->generation(), g + 1) << c.name;
    std::vector<argb> want(12, 0);
    for (auto& ch : c.changed) want[size_t(ch[1] * 4 + ch[0])] = src->row(ch[3])[ch[2]];
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(dst->pixels()[i], want[i]) << c.name << " pixel " << i;
  }
}

TEST(Bitmap, BlitWithinOneBitmapMovesOverlappingRows) {
  handle<bitmap> b = numbered(3, 3), ref = numbered(3, 3);
  ASSERT_TRUE(blit_pixels(b->pixel_view(), {0, 1}, b->pixel_view(), {0, 0, 2, 1}));
  for (int y = 1; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b->row(y)[x], ref->row(y - 1)[x]);
  EXPECT_FALSE(blit_pixels({}, {0, 0}, b->pixel_view(), {0, 0, 1, 1}));
}

TEST(Bitmap, BlendIsPremultipliedOver) {
  handle<bitmap> dst(new bitmap({2, 1}, true)), src(new bitmap({2, 1}, true));
  dst->fill(0xFFFFFFFFu);
  src->pixels()[0] = make_pixel(128, 128, 0, 0);  // premultiplied half red
  src->pixels()[1] = 0;                           // transparent: the destination stays
  uint32_t g = dst->generation();
  dst->blend_rect(*src, {0, 0}, {0, 0, 1, 0});
  EXPECT_EQ(dst->pixels()[0], make_pixel(255, 255, 127, 127));
  EXPECT_EQ(dst->pixels()[1], 0xFFFFFFFFu);
  EXPECT_EQ(dst->generation(), g + 1);

  // Over a transparent destination the source comes through unchanged.
  handle<bitmap> clear(new bitmap({1, 1}, true));
  clear->blend_rect(*src, {0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(clear->pixels()[0], make_pixel(128, 128, 0, 0));
}

TEST(Bitmap, MakeBlankKeepsTheAlphaFlag) {
  handle<bitmap> o(new bitmap({1, 1}, false));
  auto blank = o->make_blank({2, 3});
  ASSERT_TRUE(blank && blank->is_bitmap());
  EXPECT_EQ(blank->size(), pt(2, 3));
  EXPECT_FALSE(blank->has_alpha());
  EXPECT_EQ(static_cast<bitmap*>(blank.ptr())->pixels()[5], 0xFF000000u);
}

TEST(Bitmap, TypeQueries) {
  handle<bitmap> b(new bitmap({1, 1}, true));
  EXPECT_EQ(b->interface_of(bitmap::tag()), b.ptr());
  EXPECT_EQ(b->interface_of(image::tag()), b.ptr());
  EXPECT_EQ(b->interface_of(&b), nullptr);
  EXPECT_TRUE(b->type_name_is("bitmap"));
}

}  // namespace
}  // namespace gool
