// Filtered copies of bitmaps: chain equality and the ring of the last eight chains.
#include "gool/image_filter.h"

#include <gtest/gtest.h>

#include "gool/bitmap.h"
#include "gool/stock_image.h"

namespace gool {
namespace {

using tool::handle;

// A filter of one of two kinds that adds its amount to every pixel's blue byte and counts the
// times it ran.
struct add_blue : image_filter {
  int k;
  int amount;
  static inline int applied = 0;
  add_blue(int kind_code, int a) : k(kind_code), amount(a) {}
  int kind() const override { return k; }
  handle<image_filter> clone() const override {
    handle<image_filter> c(new add_blue(k, amount));
    c->next = next;
    return c;
  }
  bool equals(const image_filter& o) const override {
    return amount == static_cast<const add_blue&>(o).amount;
  }
  uint32_t hash() const override { return uint32_t(amount); }
  void apply(bitmap& b) const override {
    ++applied;
    for (size_t i = 0; i < b.pixel_count(); ++i) b.pixels()[i] += uint32_t(amount);
  }
  void print(tool::stream_o<char16_t>&) const override {}
};

handle<image_filter> chain(std::initializer_list<std::pair<int, int>> steps) {
  handle<image_filter> head, *at = &head;
  for (auto [kind, amount] : steps) {
    *at = new add_blue(kind, amount);
    at = &(*at)->next;
  }
  return head;
}

TEST(ImageFilter, ChainEquality) {
  struct row {
    handle<image_filter> a, b;
    bool equal;
  };
  const row rows[] = {
      {chain({{7, 0}, {4, 5}}), chain({{7, 0}, {4, 5}}), true},
      {chain({{7, 0}, {4, 5}}), chain({{4, 5}, {7, 0}}), false},  // order matters
      {chain({{7, 0}, {4, 5}}), chain({{7, 0}}), false},          // length matters
      {chain({{4, 5}}), chain({{4, 6}}), false},                   // parameters
      {chain({{4, 5}}), chain({{6, 5}}), false},                   // kind
      {nullptr, nullptr, true},
      {chain({{4, 5}}), nullptr, false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(chain_equal(r.a.ptr(), r.b.ptr()), r.equal);
    EXPECT_EQ(chain_equal(r.b.ptr(), r.a.ptr()), r.equal);
  }
}

TEST(ImageFilter, BitmapKeepsCopiesOfItsLastEightChains) {
  handle<bitmap> b(new bitmap({2, 1}, true));
  b->pixels()[0] = make_pixel(255, 0, 0, 10);
  uint32_t generation = b->generation();

  std::vector<handle<image_filter>> chains;
  std::vector<handle<image>> copies;
  for (int i = 1; i <= 9; ++i) {
    chains.push_back(chain({{1, i}, {2, 100}}));
    copies.push_back(b->filtered(chains.back().ptr()));
    ASSERT_TRUE(copies.back());
    ASSERT_NE(copies.back().ptr(), b.ptr());
    // Both steps ran, in order, on a copy.
    EXPECT_EQ(static_cast<bitmap&>(*copies.back()).pixels()[0], make_pixel(255, 0, 0, 110 + i));
  }
  EXPECT_EQ(add_blue::applied, 18);
  EXPECT_EQ(b->pixels()[0], make_pixel(255, 0, 0, 10));  // the bitmap itself never changes
  EXPECT_EQ(b->generation(), generation);

  // The ninth chain, or one built apart and equal to it, answers the kept copy.
  EXPECT_EQ(b->filtered(chains[8].ptr()).ptr(), copies[8].ptr());
  EXPECT_EQ(b->filtered(chain({{1, 9}, {2, 100}}).ptr()).ptr(), copies[8].ptr());
  EXPECT_EQ(b->filtered(chains[1].ptr()).ptr(), copies[1].ptr());
  EXPECT_EQ(add_blue::applied, 18);
  // The first chain was dropped from the ring of eight: a new copy.
  handle<image> again = b->filtered(chains[0].ptr());
  EXPECT_NE(again.ptr(), copies[0].ptr());
  EXPECT_EQ(add_blue::applied, 20);
  // ... which in turn dropped the oldest kept one, the second.
  EXPECT_NE(b->filtered(chains[1].ptr()).ptr(), copies[1].ptr());

  // Dropping caches empties the ring; without a chain the bitmap answers itself.
  b->drop_caches();
  EXPECT_NE(b->filtered(chains[8].ptr()).ptr(), copies[8].ptr());
  EXPECT_EQ(b->filtered(nullptr).ptr(), b.ptr());
}

TEST(ImageFilter, PicturesWithoutPixelsAnswerThemselves) {
  stock_image* disk = stock_image::get("disk");
  ASSERT_TRUE(disk);
  int before = add_blue::applied;
  EXPECT_EQ(disk->filtered(chain({{1, 1}}).ptr()).ptr(), disk);
  EXPECT_EQ(add_blue::applied, before);
}

}  // namespace
}  // namespace gool
