// The in-memory cursor reader: directory, entry, BITMAPINFOHEADER, colour rows and AND mask, all
// little-endian and bottom-up as the format stores them.
#include "gool/cur_reader.h"

#include <algorithm>
#include <cstdint>

namespace gool {

namespace {

uint32_t u16_at(tool::bytes d, size_t at) { return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8; }
uint32_t u32_at(tool::bytes d, size_t at) { return u16_at(d, at) | u16_at(d, at + 2) << 16; }

}  // namespace

tool::handle<bitmap> read_cur(tool::bytes d, geom::point_t<int>& hot_spot) {
  // Directory: reserved 0, type (2 cursor, 1 icon), count; then 16-byte entries.
  if (d.length < 6 || u16_at(d, 0) != 0) return nullptr;
  uint32_t type = u16_at(d, 2), count = u16_at(d, 4);
  if ((type != 1 && type != 2) || count == 0 || d.length < 6 + 16 * size_t(count)) return nullptr;
  const size_t entry = 6;
  uint32_t hot_x = type == 2 ? u16_at(d, entry + 4) : 0;
  uint32_t hot_y = type == 2 ? u16_at(d, entry + 6) : 0;
  size_t offset = u32_at(d, entry + 12);
  if (offset >= d.length || d.length - offset < 40) return nullptr;
  tool::bytes img = d.sub(offset);

  // BITMAPINFOHEADER (or its longer versions): the height counts the colour and the mask rows.
  uint32_t header = u32_at(img, 0);
  if ((header != 40 && header != 108 && header != 124) || img.length < header) return nullptr;
  int32_t w = int32_t(u32_at(img, 4)), h2 = int32_t(u32_at(img, 8));
  uint32_t planes = u16_at(img, 12), bpp = u16_at(img, 14), compression = u32_at(img, 16);
  if (w < 1 || w > 256 || h2 < 2 || h2 > 512 || h2 % 2 || planes > 1 || compression != 0)
    return nullptr;
  if (bpp != 32 && bpp != 24) return nullptr;
  int32_t h = h2 / 2;
  size_t colour_stride = (size_t(w) * bpp + 31) / 32 * 4, mask_stride = (size_t(w) + 31) / 32 * 4;
  size_t colours = header;  // 24 and 32 bits have no palette
  size_t mask = colours + colour_stride * size_t(h);
  // A 32-bit image may leave out its mask; a 24-bit one needs it for transparency.
  bool has_mask = img.length >= mask + mask_stride * size_t(h);
  if (img.length < mask || (bpp == 24 && !has_mask)) return nullptr;

  tool::handle<bitmap> b(new bitmap({w, h}, true, true));
  argb* px = b->pixels();
  bool any_alpha = false;
  for (int32_t y = 0; y < h; ++y) {
    const tool::byte* src = img.start + colours + colour_stride * size_t(h - 1 - y);
    for (int32_t x = 0; x < w; ++x) {
      const tool::byte* p = src + size_t(x) * (bpp / 8);
      uint32_t a = bpp == 32 ? p[3] : 255;
      any_alpha = any_alpha || (bpp == 32 && a != 0);
      px[size_t(y) * size_t(w) + size_t(x)] = make_pixel(a, p[2], p[1], p[0]);
    }
  }
  // Without alpha in the colours, the AND mask says which pixels show (bit 1: transparent).
  if (!any_alpha && has_mask)
    for (int32_t y = 0; y < h; ++y) {
      const tool::byte* m = img.start + mask + mask_stride * size_t(h - 1 - y);
      for (int32_t x = 0; x < w; ++x) {
        bool clear = (m[x / 8] >> (7 - x % 8)) & 1;
        argb& p = px[size_t(y) * size_t(w) + size_t(x)];
        p = clear ? 0 : (p | 0xFF000000u);
      }
    }
  b->premultiply();
  hot_spot = {int(std::min<uint32_t>(hot_x, uint32_t(w - 1))),
              int(std::min<uint32_t>(hot_y, uint32_t(h - 1)))};
  return b;
}

}  // namespace gool
