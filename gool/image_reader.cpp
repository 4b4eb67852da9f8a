// The raw BGRA, GIF, SVG and platform readers and the decoding entry that tries the readers in
// order, then applies the JPEG orientation.
#include "gool/image_reader.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <cstring>
#include <string>

#include "gool/animated_image.h"
#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/exif_orientation.h"
#include "gool/gif_decoder.h"
#include "gool/image.h"
#include "gool/image_limits.h"
#include "gool/path_image.h"
#include "gool/picture_cache.h"
#include "gool/pixel_lock.h"
#include "gool/svg_host.h"
#include "pal/image_decoder.h"
#include "tool/debug_output.h"

namespace gool {

namespace {
uint32_t big_endian_u32(const tool::byte* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
// True when the URL's path ends in ".svg" (any case), ignoring a query or fragment.
bool has_svg_extension(const tool::string& url) {
  std::string u(url.c_str());
  size_t cut = u.find_first_of("?#");
  if (cut != std::string::npos) u.erase(cut);
  if (u.size() < 4) return false;
  std::string tail = u.substr(u.size() - 4);
  for (char& ch : tail) ch = char(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  return tail == ".svg";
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

tool::handle<image> svg_reader::decode() {
  if (!host) return nullptr;
  auto contains_svg = [this](size_t within) {
    size_t n = std::min(length, within);
    for (size_t i = 0; i + 4 <= n; ++i)
      if (std::memcmp(bytes + i, "<svg", 4) == 0) return true;
    return false;
  };
  if (!contains_svg(256)) {
    if (!has_svg_extension(url)) return nullptr;
    std::string preamble(reinterpret_cast<const char*>(bytes), std::min<size_t>(length, 256));
    tool::debug_print(0, 1, "svg file <%s> does not contain '<svg ' in first 256 bytes\nfile preambula(256):%s\n",
                       url.c_str(), preamble.c_str());
    if (!contains_svg(1024)) return nullptr;
  }
  return host->load_svg(tool::bytes(bytes, length), url.view());
}

tool::handle<image> platform_reader::decode() {
  application* app = path_image::default_application();
  auto* decoder = app ? dynamic_cast<pal::image_decoder*>(app->imaging_factory()) : nullptr;
  if (!decoder) return nullptr;
  // The decoder writes straight into the bitmap's pixels, which are not cleared first.
  tool::handle<bitmap> b;
  pal::pixel_target into_bitmap = [&b](int w, int h) -> uint32_t* {
    b = new bitmap({w, h}, true, false);
    try {
      return b->pixel_array().append_moved(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  };
  if (!decoder->decode_into(bytes, length, image_pixel_limit(), into_bitmap)) return nullptr;
  return tool::handle<image>(b.ptr());
}

tool::handle<image> image::create_from_bytes(tool::bytes data, tool::chars url, svg_host* host) {
  if (data.length <= 4) return nullptr;
  struct entry {
    tool::handle<image> (*decode)(tool::bytes, tool::chars, svg_host*);
    int32_t format;
  };
  static const entry readers[] = {
      {[](tool::bytes d, tool::chars u, svg_host*) { return bgra_reader(d, u).decode(); }, format_bgra},
      {[](tool::bytes d, tool::chars u, svg_host*) { return gif_reader(d, u).decode(); }, format_gif},
      {[](tool::bytes d, tool::chars u, svg_host*) { return png_reader(d, u).decode(); }, format_png},
      {[](tool::bytes d, tool::chars u, svg_host* h) { return svg_reader(d, u, h).decode(); }, format_svg},
      {[](tool::bytes d, tool::chars u, svg_host*) { return webp_reader(d, u).decode(); }, format_webp},
      {[](tool::bytes d, tool::chars u, svg_host*) { return platform_reader(d, u).decode(); },
       format_platform},
  };
  for (const entry& r : readers) {
    if (tool::handle<image> img = r.decode(data, url, host)) {
      if (img->is_bitmap()) apply_orientation(static_cast<bitmap&>(*img), exif_orientation(data));
      img->url = tool::string(url);
      img->format = r.format;
      return img;
    }
  }
  return nullptr;
}

tool::handle<image> image::create_from_data(const tool::array<tool::byte>& data, tool::chars url,
                                            svg_host* host) {
  tool::handle<image> img = create_from_bytes(data.as_slice(), url, host);
  if (!img) return img;
  img->source = data;
  // Only a still picture's pixels are the whole decoding of its bytes.
  if (img->is_bitmap()) cache_decoded_picture(static_cast<bitmap&>(*img));
  return img;
}

}  // namespace gool
