// Icon groups of executable resources to pictures: the image chosen for a size, and damaged
// groups and images refused.
#include "pal/exe_icon.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using bytevec = std::vector<uint8_t>;

void put(bytevec& v, uint32_t x, int bytes) {
  for (int k = 0; k < bytes; ++k) v.push_back(uint8_t(x >> (8 * k)));
}

// A 32-bit DIB as icon files hold it: the header with the doubled height, the colour rows
// bottom up, then the 1-bit mask rows (all clear: opaque through the alpha bytes).
bytevec dib(int side, uint32_t bgra) {
  bytevec v;
  put(v, 40, 4);
  put(v, uint32_t(side), 4);
  put(v, uint32_t(side * 2), 4);
  put(v, 1, 2);
  put(v, 32, 2);
  for (int k = 0; k < 6; ++k) put(v, 0, 4);
  for (int k = 0; k < side * side; ++k) put(v, bgra, 4);
  const int mask_row = ((side + 31) / 32) * 4;
  v.resize(v.size() + size_t(mask_row * side), 0);
  return v;
}

bytevec group_of(const std::vector<std::pair<int, uint16_t>>& entries, const std::map<uint16_t, bytevec>& images) {
  bytevec g;
  put(g, 0, 2);
  put(g, 1, 2);
  put(g, uint32_t(entries.size()), 2);
  for (auto [side, id] : entries) {
    g.push_back(uint8_t(side == 256 ? 0 : side));
    g.push_back(uint8_t(side == 256 ? 0 : side));
    g.push_back(0);
    g.push_back(0);
    put(g, 1, 2);
    put(g, 32, 2);
    auto it = images.find(id);
    put(g, it == images.end() ? 0 : uint32_t(it->second.size()), 4);
    put(g, id, 2);
  }
  return g;
}

}  // namespace

TEST(ExeIcon, PicksTheImageForTheSizeAndRefusesDamage) {
  const std::map<uint16_t, bytevec> images = {
      {1, dib(16, 0xFF0000FF)}, {2, dib(32, 0xFF00FF00)}, {3, dib(48, 0xFFFF0000)}, {9, {1, 2, 3, 4}}};
  auto image_of = [&](uint16_t id) {
    auto it = images.find(id);
    return it == images.end() ? tool::bytes() : tool::bytes(it->second.data(), it->second.size());
  };
  const bytevec three = group_of({{32, 2}, {16, 1}, {48, 3}}, images);
  ASSERT_EQ(three.size(), 48u);  // 6 + 14 x 3
  const struct {
    int size, width;
    uint32_t pixel;  // premultiplied B, G, R, A as the decoder answers
  } sizes[] = {{16, 16, 0xFF0000FF}, {20, 32, 0xFF00FF00}, {32, 32, 0xFF00FF00}, {100, 48, 0xFFFF0000}};
  for (const auto& s : sizes) {
    pal::decoded_picture p;
    ASSERT_TRUE(pal::icon_from_group(tool::bytes(three.data(), three.size()), image_of, s.size, p)) << s.size;
    EXPECT_EQ(p.width, s.width) << s.size;
    EXPECT_EQ(p.height, s.width) << s.size;
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_EQ(p.pixels[0], s.pixel) << s.size;
  }

  bytevec wrong_type = three;
  wrong_type[2] = 2;  // a cursor group
  bytevec cut = three;
  cut.resize(40);
  const struct {
    const char* what;
    bytevec group;
  } refused[] = {
      {"empty", {}},
      {"header only, no images", group_of({}, images)},
      {"wrong type", wrong_type},
      {"directory past the end", cut},
      {"missing image", group_of({{16, 7}}, images)},
      {"image that does not decode", group_of({{16, 9}}, images)},
  };
  for (const auto& r : refused) {
    pal::decoded_picture p;
    EXPECT_FALSE(pal::icon_from_group(tool::bytes(r.group.data(), r.group.size()), image_of, 16, p)) << r.what;
  }
  pal::decoded_picture p;
  EXPECT_FALSE(pal::own_icon(u"107", 48, p));  // the test program carries no resources
}
