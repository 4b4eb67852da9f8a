// The shadow blur: the stack blur's running sums, one pass along the rows and one along the
// columns. The work per pixel does not depend on the radius, and the quotients are fixed-point
// multiplications rather than divisions.
#include "gool/shadow_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gool {

namespace {

// Per-channel sums; S is 64 bits while 255 * (r + 1)^2 fits, 128 bits beyond.
template <typename S>
struct lanes {
  S c[4] = {0, 0, 0, 0};
  void add(argb p, S times = 1) {
    for (int k = 0; k < 4; ++k) c[k] += S((p >> (8 * k)) & 0xFF) * times;
  }
  void sub(argb p) {
    for (int k = 0; k < 4; ++k) c[k] -= S((p >> (8 * k)) & 0xFF);
  }
};

// Quotients by the window's weight as one multiplication with its fixed-point reciprocal: exact
// for every numerator below 2^32 and a divisor of at least 2.
struct reciprocal {
  uint64_t m;
  explicit reciprocal(uint64_t d) : m(UINT64_MAX / d + 1) {}
  uint64_t operator()(uint64_t n) const { return uint64_t((unsigned __int128)m * n >> 64); }
};

template <typename S>
struct divider {
  S d;
  explicit divider(S x) : d(x) {}
  S operator()(S n) const { return n / d; }
};

template <typename S, typename Q>
void blur_line(argb* line, int n, int64_t r, const argb* in) {
  auto at = [&](int64_t i) { return in[i < 0 ? 0 : i >= n ? n - 1 : i]; };
  const S div = S(r + 1) * S(r + 1);
  const Q quotient(div);
  lanes<S> sum, out, inc;
  // The window at x = 0: positions -r .. 0 are the first pixel (weights 1 .. r + 1), positions
  // 1 .. r carry weights r .. 1; beyond the line's last pixel they repeat it.
  out.add(in[0], S(r + 1));
  sum.add(in[0], S(r + 1) * S(r + 2) / 2);
  int64_t explicit_end = std::min<int64_t>(r, n - 2);
  for (int64_t k = 1; k <= explicit_end; ++k) {
    inc.add(in[k]);
    sum.add(in[k], S(r + 1 - k));
  }
  int64_t tail_from = std::max<int64_t>(1, n - 1);
  if (tail_from <= r) {
    S m = S(r - tail_from + 1);
    inc.add(in[n - 1], m);
    sum.add(in[n - 1], m * (m + 1) / 2);
  }
  for (int64_t x = 0; x < n; ++x) {
    argb o = 0;
    for (int k = 0; k < 4; ++k) o |= argb(uint32_t(quotient(sum.c[k])) << (8 * k));
    line[x] = o;
    for (int k = 0; k < 4; ++k) sum.c[k] -= out.c[k];
    out.sub(at(x - r));
    inc.add(at(x + r + 1));
    for (int k = 0; k < 4; ++k) sum.c[k] += inc.c[k];
    argb centre = at(x + 1);
    out.add(centre);
    inc.sub(centre);
  }
}

}  // namespace

void stack_blur_line(argb* line, int n, int r, argb* scratch) {
  if (r <= 0 || n <= 0) return;
  std::copy_n(line, n, scratch);
  // 255 * (r + 1)^2 stays below 2^32 up to r = 4094 and below 2^64 up to r of about 2^27.
  if (r < 4095)
    blur_line<uint64_t, reciprocal>(line, n, r, scratch);
  else if (r < (1 << 27))
    blur_line<uint64_t, divider<uint64_t>>(line, n, r, scratch);
  else
    blur_line<unsigned __int128, divider<unsigned __int128>>(line, n, r, scratch);
}

void shadow_bitmap::blur(geom::point_t<int> radii) {
  pixel_view_t v = pixel_view();
  if (!v.pixels) return;
  const int w = v.width, h = v.height;
  std::vector<argb> line(size_t(std::max(w, h))), scratch(line.size());
  if (radii.x > 0)
    for (int y = 0; y < h; ++y) stack_blur_line(v.pixels + size_t(y) * size_t(w), w, radii.x, scratch.data());
  if (radii.y > 0)
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) line[size_t(y)] = v.pixels[size_t(y) * size_t(w) + size_t(x)];
      stack_blur_line(line.data(), h, radii.y, scratch.data());
      for (int y = 0; y < h; ++y) v.pixels[size_t(y) * size_t(w) + size_t(x)] = line[size_t(y)];
    }
  bump_generation();
}

}  // namespace gool
