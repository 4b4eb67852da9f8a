// The shadow blur: the triangular kernel per channel with repeated ends, rows then columns, and
// the running sums matching the formula at every radius.
#include "gool/shadow_bitmap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace gool {
namespace {

using tool::handle;

// out[x] = floor(sum over i in -r..r of (r + 1 - |i|) * p[clamp(x + i)] / (r + 1)^2), per channel.
std::vector<argb> direct(const std::vector<argb>& p, int r) {
  int n = int(p.size());
  std::vector<argb> out(p.size());
  for (int x = 0; x < n; ++x) {
    argb o = 0;
    for (int k = 0; k < 4; ++k) {
      uint64_t s = 0;
      for (int i = -r; i <= r; ++i) {
        int j = std::clamp(x + i, 0, n - 1);
        s += uint64_t(r + 1 - std::abs(i)) * ((p[size_t(j)] >> (8 * k)) & 0xFF);
      }
      o |= argb(s / (uint64_t(r + 1) * uint64_t(r + 1))) << (8 * k);
    }
    out[size_t(x)] = o;
  }
  return out;
}

std::vector<argb> blurred(std::vector<argb> p, int r) {
  std::vector<argb> scratch(p.size());
  stack_blur_line(p.data(), int(p.size()), r, scratch.data());
  return p;
}

TEST(ShadowBlur, SinglePixelSpreadsOneTwoOne) {
  std::vector<argb> row(7, 0);
  row[3] = 0xFFFFFFFFu;
  auto out = blurred(row, 1);
  EXPECT_EQ(out, (std::vector<argb>{0, 0, 0x3F3F3F3F, 0x7F7F7F7F, 0x3F3F3F3F, 0, 0}));
}

TEST(ShadowBlur, RunningSumsEqualTheFormula) {
  std::mt19937 rng(7);
  for (int n : {1, 2, 5, 17, 64}) {
    std::vector<argb> p(static_cast<size_t>(n));
    for (argb& v : p) v = rng();
    for (int r : {1, 2, 3, 8, n - 1, n, n + 1, 3 * n, 150}) {
      if (r <= 0) continue;
      EXPECT_EQ(blurred(p, r), direct(p, r)) << "n " << n << " r " << r;
    }
  }
}

TEST(ShadowBlur, OneColourStaysAtEveryRadius) {
  const argb c = 0xC0FF8001u;
  for (int r : {1, 5, 4094, 4095, 4100, 70000, (1 << 27) + 5, 2000000000}) {
    std::vector<argb> p(9, c);
    EXPECT_EQ(blurred(p, r), p) << r;
  }
  // Near r = 4100 the weighted sum of 255s passes 32 bits.
  std::vector<argb> p(30, 0xFFFFFFFFu);
  p[0] = 0;
  EXPECT_EQ(blurred(p, 4100), direct(p, 4100));
}

TEST(ShadowBlur, RowsThenColumnsWithTheirOwnRadii) {
  expansion_params none;
  auto make = [&] {
    handle<shadow_bitmap> s(new shadow_bitmap({5, 5}, true, true, none));
    s->row(2)[2] = 0xFF000000u;
    return s;
  };
  auto only_columns = make();
  uint32_t g = only_columns->generation();
  only_columns->blur({0, 1});
  EXPECT_EQ(only_columns->row(2)[1], 0u);  // nothing along the row
  EXPECT_EQ(only_columns->row(1)[2], 0x3F000000u);
  EXPECT_EQ(only_columns->row(2)[2], 0x7F000000u);
  EXPECT_GT(only_columns->generation(), g);

  auto negative = make();
  negative->blur({-3, -3});
  EXPECT_EQ(negative->row(2)[2], 0xFF000000u);
  EXPECT_EQ(negative->row(2)[1], 0u);

  auto both = make();
  both->blur({1, 1});
  EXPECT_EQ(both->row(2)[2], 0x3F000000u);  // 255 * 2/4 = 127, then 127 * 2/4 = 63
  EXPECT_EQ(both->row(1)[1], 0x0F000000u);  // 63 / 4
}

}  // namespace
}  // namespace gool
