// Cursors: stock cursors, the built-in drag pictures, and the in-memory cursor-file reader with
// its bounds checks.
#include "gool/cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "gool/bitmap.h"
#include "gool/cur_reader.h"
#include "gool/engine_archive.h"

namespace gool {
namespace {

using tool::handle;

void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// A one-entry cursor file of a w x h picture; colours(x, y) gives straight B, G, R, A and
// masked(x, y) the AND bit, both in top-down coordinates.
template <typename C, typename M>
std::vector<uint8_t> cur_file(int w, int h, int bpp, geom::point_t<int> hot, C colours, M masked) {
  std::vector<uint8_t> v;
  put16(v, 0);
  put16(v, 2);
  put16(v, 1);
  v.push_back(uint8_t(w));
  v.push_back(uint8_t(h));
  v.push_back(0);
  v.push_back(0);
  put16(v, uint32_t(hot.x));
  put16(v, uint32_t(hot.y));
  size_t size_at = v.size();
  put32(v, 0);
  put32(v, 22);
  size_t start = v.size();
  put32(v, 40);
  put32(v, uint32_t(w));
  put32(v, uint32_t(h * 2));
  put16(v, 1);
  put16(v, uint32_t(bpp));
  for (int k = 0; k < 6; ++k) put32(v, 0);
  for (int y = h - 1; y >= 0; --y) {
    size_t row = v.size();
    for (int x = 0; x < w; ++x) {
      argb c = colours(x, y);
      v.push_back(uint8_t(pixel_blue(c)));
      v.push_back(uint8_t(pixel_green(c)));
      v.push_back(uint8_t(pixel_red(c)));
      if (bpp == 32) v.push_back(uint8_t(pixel_alpha(c)));
    }
    while ((v.size() - row) % 4) v.push_back(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    uint32_t bits = 0;
    for (int x = 0; x < w; ++x)
      if (masked(x, y)) bits |= 1u << (31 - x);
    for (int k = 3; k >= 0; --k) v.push_back(uint8_t(bits >> (8 * k)));
  }
  uint32_t size = uint32_t(v.size() - start);
  for (int k = 0; k < 4; ++k) v[size_at + size_t(k)] = uint8_t(size >> (8 * k));
  return v;
}

tool::bytes as_bytes(const std::vector<uint8_t>& v) { return tool::bytes(v.data(), v.size()); }

TEST(Cursor, StockCursors) {
  EXPECT_EQ(cursor::stock(0)->value.theme_name, "default");
  EXPECT_EQ(cursor::stock(13)->value.theme_name, "pointer");
  EXPECT_EQ(cursor::stock(5)->value.theme_name, "nwse-resize");
  EXPECT_EQ(cursor::stock(3), cursor::stock(3));  // made once
  EXPECT_EQ(cursor::stock(3)->stock_index, 3);
  ASSERT_NE(cursor::stock(16), nullptr);
  EXPECT_FALSE(cursor::stock(16)->has_handle());
  EXPECT_EQ(cursor::stock(17), nullptr);
  EXPECT_EQ(cursor::stock(-1), nullptr);
  EXPECT_TRUE(cursor::stock(0)->type_name_is("cursor"));
}

TEST(Cursor, DragCursorsComeFromTheBuiltInArchive) {
  for (int i : {14, 15}) {
    cursor* c = cursor::stock(i);
    ASSERT_TRUE(c->has_handle()) << i;
    EXPECT_TRUE(c->value.theme_name.empty());
    EXPECT_EQ(c->value.width, 32);
    EXPECT_EQ(c->value.height, 32);
    EXPECT_EQ(c->value.hot_x, 1);
    EXPECT_EQ(c->value.hot_y, 1);
    EXPECT_EQ(c->value.pixels[0], 0u);                      // transparent corner
    EXPECT_EQ(c->value.pixels[1 * 32 + 1], 0xFF000000u);     // the arrow's outline at its tip
  }
  EXPECT_NE(cursor::stock(14)->value.pixels, cursor::stock(15)->value.pixels);
  EXPECT_FALSE(html::engine_archive_item(u"DRAG-COPY.CUR").empty());  // names fold case
  EXPECT_TRUE(html::engine_archive_item(u"missing.png").empty());
  EXPECT_TRUE(html::engine_archive_item(u"").empty());
}

TEST(Cursor, ThirtyTwoBitPictureWithAlpha) {
  auto file = cur_file(
      3, 2, 32, {2, 1}, [](int x, int y) { return x == 0 && y == 0 ? make_pixel(128, 50, 100, 200) : make_pixel(255, 1, 2, 3); },
      [](int, int) { return false; });
  auto c = cursor::from_bytes(as_bytes(file), "http://x/c.cur");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->stock_index, -1);
  EXPECT_EQ(c->url, "http://x/c.cur");
  EXPECT_EQ(c->value.hot_x, 2);
  EXPECT_EQ(c->value.hot_y, 1);
  EXPECT_EQ(c->value.pixels[0], make_pixel(128, 50, 100, 200));  // straight alpha again
  EXPECT_EQ(c->value.pixels[5], make_pixel(255, 1, 2, 3));
}

TEST(Cursor, MaskGivesTransparencyWithoutAlpha) {
  auto masked = [](int x, int y) { return x == 1 && y == 0; };
  auto colour = [](int, int) { return make_pixel(0, 10, 20, 30); };
  for (int bpp : {24, 32}) {
    geom::point_t<int> hot;
    auto b = read_cur(as_bytes(cur_file(2, 2, bpp, {9, 9}, colour, masked)), hot);
    ASSERT_TRUE(b) << bpp;
    EXPECT_EQ(b->row(0)[0], make_pixel(255, 10, 20, 30)) << bpp;
    EXPECT_EQ(b->row(0)[1], 0u) << bpp;
    EXPECT_EQ(hot, (geom::point_t<int>(1, 1)));  // kept inside the picture
  }
}

TEST(Cursor, BadBytesAnswerNull) {
  auto good = cur_file(2, 2, 32, {0, 0}, [](int, int) { return 0xFF000000u; }, [](int, int) { return false; });
  auto with = [&](size_t at, uint8_t value) {
    auto v = good;
    v[at] = value;
    return v;
  };
  std::vector<uint8_t> png_entry = good;
  const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  std::copy(sig, sig + 8, png_entry.begin() + 22);
  const std::vector<uint8_t> cases[] = {
      {},
      std::vector<uint8_t>(good.begin(), good.begin() + 5),   // short directory
      std::vector<uint8_t>(good.begin(), good.begin() + 21),  // short entry table
      std::vector<uint8_t>(good.begin(), good.begin() + 40),  // short header
      std::vector<uint8_t>(good.begin(), good.begin() + 70),  // short colour rows
      with(2, 3),        // neither cursor nor icon
      with(4, 0),        // no entries
      with(18, 0xF0),    // offset far outside
      with(22 + 4, 0),   // width 0
      with(22 + 14, 8),  // 8 bits per pixel: left to the image readers
      with(22 + 16, 3),  // compressed
      png_entry,
  };
  int i = 0;
  for (const auto& bytes : cases) {
    EXPECT_FALSE(cursor::from_bytes(as_bytes(bytes), "")) << "case " << i;
    ++i;
  }
  EXPECT_TRUE(cursor::from_bytes(as_bytes(good), ""));
}

TEST(Cursor, FromBitmapKeepsTheHotSpot) {
  handle<bitmap> b(new bitmap({4, 3}, true));
  b->fill(0xFF00FF00u);
  auto c = cursor::from_bitmap(*b, {3, 2}, "x");
  EXPECT_EQ(c->value.width, 4);
  EXPECT_EQ(c->value.hot_x, 3);
  EXPECT_EQ(c->value.pixels.size(), 12u);
  EXPECT_EQ(c->value.pixels[11], 0xFF00FF00u);
}

}  // namespace
}  // namespace gool
