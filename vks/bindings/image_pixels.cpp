// Pixel arithmetic of the Image class: every product of two bytes is x·y/255 truncated, the
// operators as the table of the class lists them, results kept within a byte.
#include "vks/bindings/image_pixels.h"

#include <algorithm>
#include <cstring>

#include "gool/bitmap.h"

namespace vks {

namespace {

constexpr uint32_t mul(uint32_t x, uint32_t y) { return x * y / 255; }
constexpr uint32_t byte(uint32_t v) { return v > 255 ? 255 : v; }

struct named_op {
  const char* name;
  compose_op op;
};
constexpr named_op op_names[] = {
    {"src-over", compose_op::src_over}, {"dst-over", compose_op::dst_over}, {"src-in", compose_op::src_in},
    {"dst-in", compose_op::dst_in},     {"src-out", compose_op::src_out},   {"dst-out", compose_op::dst_out},
    {"src-atop", compose_op::src_atop}, {"dst-atop", compose_op::dst_atop}, {"xor", compose_op::xor_op},
    {"copy", compose_op::copy},
};

// One colour channel and the alpha of an operator, from the source and destination bytes.
uint32_t channel(compose_op op, uint32_t d, uint32_t s, uint32_t da, uint32_t sa) {
  switch (op) {
    case compose_op::src_over: return s + mul(d, 255 - sa);
    case compose_op::dst_over: return d + mul(s, 255 - da);
    case compose_op::src_in: return mul(s, da);
    case compose_op::dst_in: return mul(d, sa);
    case compose_op::src_out: return mul(s, 255 - da);
    case compose_op::dst_out: return mul(d, 255 - sa);
    case compose_op::src_atop: return mul(s, da) + mul(d, 255 - sa);
    case compose_op::dst_atop: return mul(s, 255 - da) + mul(d, sa);
    case compose_op::xor_op: return mul(s, 255 - da) + mul(d, 255 - sa);
    case compose_op::copy: return s;
  }
  return d;
}

uint32_t alpha(compose_op op, uint32_t da, uint32_t sa) {
  switch (op) {
    case compose_op::src_over: return sa + da - mul(sa, da);
    case compose_op::dst_over: return da + sa - mul(da, sa);
    case compose_op::src_in:
    case compose_op::dst_in: return mul(sa, da);
    case compose_op::src_out: return mul(sa, 255 - da);
    case compose_op::dst_out: return mul(da, 255 - sa);
    case compose_op::src_atop: return da;
    case compose_op::dst_atop: return mul(255 - da, sa) + mul(da, sa);
    case compose_op::xor_op: return sa + da - 2 * mul(sa, da);
    case compose_op::copy: return sa;
  }
  return da;
}

}  // namespace

std::optional<compose_op> compose_op_named(const char* name) {
  for (const named_op& n : op_names)
    if (std::strcmp(n.name, name) == 0) return n.op;
  return std::nullopt;
}

gool::argb compose_pixel(compose_op op, gool::argb d, gool::argb s) {
  using namespace gool;
  const uint32_t da = pixel_alpha(d), sa = pixel_alpha(s);
  return make_pixel(byte(alpha(op, da, sa)), byte(channel(op, pixel_red(d), pixel_red(s), da, sa)),
                    byte(channel(op, pixel_green(d), pixel_green(s), da, sa)),
                    byte(channel(op, pixel_blue(d), pixel_blue(s), da, sa)));
}

uint32_t mask_value(mask_channel c, gool::argb p) {
  switch (c) {
    case mask_channel::luminance: return (gool::pixel_blue(p) + 2 * gool::pixel_green(p) + gool::pixel_red(p)) >> 2;
    case mask_channel::r: return gool::pixel_red(p);
    case mask_channel::g: return gool::pixel_green(p);
    case mask_channel::b: return gool::pixel_blue(p);
    case mask_channel::a: return gool::pixel_alpha(p);
  }
  return 0;
}

std::optional<gool::argb> pixel_at(gool::bitmap& b, int x, int y) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return std::nullopt;
  gool::argb* row = b.row(y);
  if (!row) return std::nullopt;
  return gool::unpremultiply(row[x]);
}

bool set_pixel_at(gool::bitmap& b, int x, int y, gool::argb straight) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return false;
  gool::argb* row = b.row(y);
  if (!row) return false;
  row[x] = gool::premultiply(straight);
  b.bump_generation();
  return true;
}

void apply_alpha_mask(gool::bitmap& target, gool::bitmap& mask, mask_channel c) {
  const int w = std::min(target.width, mask.width), h = std::min(target.height, mask.height);
  for (int y = 0; y < h; ++y) {
    gool::argb *to = target.row(y), *from = mask.row(y);
    if (!to || !from) return;
    for (int x = 0; x < w; ++x) {
      const uint32_t m = mask_value(c, from[x]);
      const gool::argb straight = gool::unpremultiply(to[x]);
      to[x] = gool::premultiply((straight & 0x00FFFFFF) | m << 24);
    }
  }
  target.bump_generation();
}

void compose_bitmaps(gool::bitmap& dst, gool::bitmap& src, compose_op op, gool::geom::point_t<int> at,
                     gool::geom::rect_t<int> from) {
  if (at.x < 0 || at.y < 0) at = {0, 0};
  const gool::geom::rect_t<int> whole(0, 0, src.width - 1, src.height - 1);
  from = from.empty() ? whole : from & whole;
  for (int y = from.top; y <= from.bottom; ++y) {
    const int64_t ty = int64_t(at.y) + (y - from.top);
    if (ty >= dst.height) break;
    gool::argb *to = dst.row(int(ty)), *row = src.row(y);
    if (!to || !row) break;
    for (int x = from.left; x <= from.right; ++x) {
      const int64_t tx = int64_t(at.x) + (x - from.left);
      if (tx >= dst.width) break;
      to[tx] = compose_pixel(op, to[tx], row[x]);
    }
  }
  dst.bump_generation();
}

}  // namespace vks
