// The raw BGRA and GIF readers and the decoding entry that tries the readers in order.
#include "gool/image_reader.h"

#include <cstdint>
#include <cstring>

#include "gool/bitmap.h"
#include "gool/gif_decoder.h"
#include "gool/image.h"
#include "gool/image_limits.h"
#include "gool/pixel_lock.h"

namespace gool {

namespace {
uint32_t big_endian_u32(const tool::byte* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
}  // namespace

tool::handle<image> bgra_reader::decode() {
  constexpr size_t header = 12;
  if (length < header || std::memcmp(bytes, "BGRA", 4) != 0) return nullptr;
  uint64_t w = big_endian_u32(bytes + 4), h = big_endian_u32(bytes + 8);
  if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return nullptr;
  // Both sides fit 31 bits, so the byte count fits 64 bits.
  if (uint64_t(length - header) != w * h * 4) return nullptr;
  if (!pixel_budget().take(int64_t(w), int64_t(h))) return nullptr;
  tool::handle<bitmap> b(new bitmap({int(w), int(h)}, true, false));
  {
    tool::critical_section::lock guard(pixel_lock());
    tool::array<argb>& pix = b->pixel_array();
    if (!pix.try_size(ptrdiff_t(w * h))) return nullptr;
    // The block's bytes need not be aligned for words: copied as bytes.
    std::memcpy(pix.head(), bytes + header, size_t(w * h) * sizeof(argb));
    b->premultiply();
  }
  return tool::handle<image>(b.ptr());
}

tool::handle<image> gif_reader::decode() {
  tool::handle<animated_image> anim;
  if (!gif_decode(tool::bytes(bytes, length), anim)) return nullptr;
  if (anim->frame_count() == 1) return anim->first_frame();
  return tool::handle<image>(anim.ptr());
}

tool::handle<image> image::create_from_bytes(tool::bytes data, tool::chars url) {
  if (data.length <= 4) return nullptr;
  struct entry {
    tool::handle<image> (*decode)(tool::bytes, tool::chars);
    int32_t format;
  };
  // In the order the readers are tried; the PNG, SVG, WebP and platform readers take their
  // places as they are added, and the JPEG orientation step after decoding.
  static const entry readers[] = {
      {[](tool::bytes d, tool::chars u) { return bgra_reader(d, u).decode(); }, format_bgra},
      {[](tool::bytes d, tool::chars u) { return gif_reader(d, u).decode(); }, format_gif},
  };
  for (const entry& r : readers) {
    if (tool::handle<image> img = r.decode(data, url)) {
      img->url = tool::string(url);
      img->format = r.format;
      return img;
    }
  }
  return nullptr;
}

tool::handle<image> image::create_from_data(const tool::array<tool::byte>& data, tool::chars url) {
  tool::handle<image> img = create_from_bytes(data.as_slice(), url);
  if (img) img->source = data;
  return img;
}

}  // namespace gool
