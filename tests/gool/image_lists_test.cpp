// Bitmap lists, layers, the shared empty image record and the live-bitmap list under threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gool/bitmap_list.h"
#include "gool/image_filter.h"
#include "gool/image_rec.h"
#include "gool/layer.h"
#include "gool/live_bitmaps.h"
#include "tests/gool/recording_graphics.h"

namespace gool {
namespace {

using tool::handle;

struct counting_list : bitmap_list {
  int made = 0;
  handle<bitmap> make(tool::wchars name, bool real_file) override {
    ++made;
    if (name == tool::wchars(u"none")) return nullptr;
    return handle<bitmap>(new bitmap({real_file ? 2 : 1, 2}, true));
  }
};

TEST(BitmapList, MakesEachNameOnce) {
  counting_list list;
  auto a = list.get(u"a", true);
  EXPECT_EQ(list.get(u"a", false).ptr(), a.ptr());
  EXPECT_EQ(a->size(), (geom::point_t<int>(2, 2)));  // the first request's flag made it
  auto b = list.get(u"b", false);
  EXPECT_NE(b.ptr(), a.ptr());
  EXPECT_FALSE(list.get(u"none", false));
  EXPECT_FALSE(list.get(u"none", false));
  EXPECT_EQ(list.made, 3);
}

TEST(Layer, PushesOnMakingAndPopsOnRelease) {
  handle<gool_test::recording_graphics> g(new gool_test::recording_graphics(20, 20));
  {
    handle<layer> l(new layer(*g, {1, 2, 10, 12}, 128));
    EXPECT_EQ(g->layer_depth(), 1);
  }
  EXPECT_EQ(g->layer_depth(), 0);
}

TEST(ImageRec, SharedEmptyRecord) {
  html::image_rec* e = html::image_rec::empty();
  EXPECT_EQ(e, html::image_rec::empty());
  EXPECT_EQ(e->state, 255);
  EXPECT_FALSE(e->img);
  EXPECT_TRUE(e->url.is_empty());
}

// A filter that inverts the colours, told apart from others of its kind by a number.
struct invert_filter : image_filter {
  int n;
  explicit invert_filter(int k) : n(k) {}
  int kind() const override { return 1; }
  handle<image_filter> clone() const override { return new invert_filter(n); }
  bool equals(const image_filter& o) const override { return n == static_cast<const invert_filter&>(o).n; }
  uint32_t hash() const override { return uint32_t(n); }
  void apply(bitmap& b) const override {
    for (size_t i = 0; i < b.pixel_count(); ++i) b.pixels()[i] ^= 0x00FFFFFFu;
  }
  void print(tool::stream_o<char16_t>&) const override {}
};

// Bitmaps made, filtered and dropped on eight threads while another keeps dropping every bitmap's
// caches (filtered copies included): the list stays whole (the sanitizers watch the memory).
TEST(LiveBitmaps, ThreadsMakeAndDropWhileCachesAreDropped) {
  size_t before = live_bitmap_count();
  std::atomic<bool> done{false};
  std::thread dropper([&] {
    while (!done.load()) drop_bitmap_caches();
  });
  std::vector<std::thread> makers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t)
    makers.emplace_back([t, &wrong] {
      handle<bitmap> kept(new bitmap({4, 4}, false));
      for (int i = 0; i < 300; ++i) {
        handle<image_filter> chain(new invert_filter(i % 11));
        handle<image> inverted = kept->filtered(chain.ptr());
        if (!inverted || static_cast<bitmap&>(*inverted).pixels()[0] != 0xFFFFFFFFu) ++wrong;
        handle<bitmap> b(new bitmap({1 + (i + t) % 7, 3}, true));
        b->fill(0xFF000000u | uint32_t(i));
        handle<bitmap> copy = bitmap::copy_of(*b);
        copy->copy_rect(*b, {0, 0}, {0, 0, 2, 2});
      }
    });
  for (auto& m : makers) m.join();
  done = true;
  dropper.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(live_bitmap_count(), before);
}

}  // namespace
}  // namespace gool
