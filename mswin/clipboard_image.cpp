// Pictures on the clipboard: packed DIBs made from images (premultiplied 32-bit rows, top-down)
// and read back into bitmaps, and the conversions the desktop's image/png and text/html targets
// need. A DIB from outside is read only within its block: the header says where its pixels are
// (behind the header, its masks and its palette) and how many bytes they take, both counted in
// 64 bits, and a DIB whose pixels do not fit is no picture.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "pal/dib_section.h"

#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/image_reader.h"
#include "gool/image_writer.h"
#include "gool/pixel_lock.h"
#include "mswin/application.h"
#include "mswin/clipboard.h"
#include "mswin/clipboard_access.h"
#include "pal/window/clipboard.h"
#include "pal/window/clipboard_targets.h"

namespace html::clipboard {

namespace {

constexpr size_t info_header_size = 40;
constexpr uint32_t bi_rgb = 0, bi_bitfields = 3, bi_alphabitfields = 6;

uint32_t le32(const tool::byte* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const tool::byte* p) { return uint16_t(p[0] | p[1] << 8); }
void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// One channel of a bit-field pixel scaled to 0..255; a zero mask gives `none`.
struct channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t top = 0;  // the largest value of the field
  explicit channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    top = uint64_t(m >> shift);
  }
  uint32_t of(uint32_t px, uint32_t none) const {
    if (!mask) return none;
    return uint32_t(uint64_t((px & mask) >> shift) * 255 / top);
  }
};

// A premultiplied pixel from its channels; colour channels are held to alpha so that the
// premultiplied invariant survives a DIB that breaks it.
uint32_t premultiplied(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  b = std::min(b, a), g = std::min(g, a), r = std::min(r, a);
  return a << 24 | r << 16 | g << 8 | b;
}

struct dib_layout {
  int width = 0, height = 0;
  bool bottom_up = false;
  unsigned bits = 0;
  uint32_t compression = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  const tool::byte* palette = nullptr;
  size_t colours = 0;
  const tool::byte* pixels = nullptr;
  size_t stride = 0;
};

bool read_layout(tool::bytes block, dib_layout& d) {
  if (block.length < info_header_size) return false;
  const tool::byte* p = block.start;
  uint64_t header = le32(p);
  int64_t width = int32_t(le32(p + 4)), height = int32_t(le32(p + 8));
  if (header < info_header_size || header > block.length || le16(p + 12) != 1) return false;
  d.bits = le16(p + 14);
  d.compression = le32(p + 16);
  uint64_t used = le32(p + 32);
  d.bottom_up = height > 0;
  width = width < 0 ? -width : width;
  height = height < 0 ? -height : height;
  if (width < 1 || height < 1 || width > pal::max_offered_picture_side || height > pal::max_offered_picture_side ||
      uint64_t(width) * uint64_t(height) * 4 > pal::max_offered_picture_bytes)
    return false;
  d.width = int(width), d.height = int(height);
  bool paletted = d.bits == 1 || d.bits == 4 || d.bits == 8;
  if (!(paletted || d.bits == 16 || d.bits == 24 || d.bits == 32)) return false;
  uint64_t masks_size = 0;
  if (d.compression == bi_bitfields || d.compression == bi_alphabitfields) {
    if (d.bits != 16 && d.bits != 32) return false;
    int n = d.compression == bi_alphabitfields ? 4 : 3;
    // A header of 52 bytes or more holds the masks itself; a 40-byte one is followed by them.
    const tool::byte* at = p + info_header_size;
    if (header == info_header_size) masks_size = uint64_t(n) * 4;
    else if (header < info_header_size + uint64_t(n) * 4) return false;
    if (info_header_size + uint64_t(n) * 4 > block.length) return false;
    for (int i = 0; i < n; ++i) d.masks[i] = le32(at + 4 * i);
    if (header >= 56 && n == 3) d.masks[3] = le32(at + 12);  // a version 4 or 5 header's alpha mask
  } else if (d.compression == bi_rgb) {
    if (d.bits == 16) d.masks[0] = 0x7C00, d.masks[1] = 0x03E0, d.masks[2] = 0x001F;
  } else {
    return false;  // run-length and embedded JPEG or PNG pictures are not read
  }
  if (paletted) {
    if (used > (uint64_t(1) << d.bits)) return false;
    d.colours = used ? size_t(used) : size_t(1) << d.bits;
  } else {
    d.colours = size_t(std::min<uint64_t>(used, block.length));  // a palette that only hints is skipped
  }
  uint64_t pixels_at = header + masks_size + uint64_t(d.colours) * 4;
  d.stride = size_t((uint64_t(width) * d.bits + 31) / 32 * 4);
  if (pixels_at > block.length || uint64_t(d.stride) * uint64_t(height) > block.length - pixels_at) return false;
  d.palette = paletted ? p + header + masks_size : nullptr;
  d.pixels = p + pixels_at;
  return true;
}

uint32_t pixel_at(const dib_layout& d, const tool::byte* row, int x) {
  switch (d.bits) {
    case 1:
    case 4:
    case 8: {
      unsigned per_byte = 8 / d.bits;
      unsigned index = row[x / per_byte] >> ((per_byte - 1 - x % per_byte) * d.bits) & ((1u << d.bits) - 1);
      if (index >= d.colours) return 0xFF000000u;
      const tool::byte* q = d.palette + 4 * index;
      return 0xFF000000u | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    }
    case 24: {
      const tool::byte* q = row + 3 * x;
      return 0xFF000000u | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    }
    case 16: {
      uint32_t v = le16(row + 2 * x);
      return premultiplied(channel(d.masks[2]).of(v, 0), channel(d.masks[1]).of(v, 0), channel(d.masks[0]).of(v, 0),
                           channel(d.masks[3]).of(v, 255));
    }
    default: {
      const tool::byte* q = row + 4 * x;
      if (d.compression == bi_rgb) return premultiplied(q[0], q[1], q[2], q[3]);  // the fourth byte is alpha
      uint32_t v = le32(q);
      return premultiplied(channel(d.masks[2]).of(v, 0), channel(d.masks[1]).of(v, 0), channel(d.masks[0]).of(v, 0),
                           channel(d.masks[3]).of(v, 255));
    }
  }
}

// A packed top-down 32-bit DIB of width x height rows; null when it cannot be allocated.
pal::global_memory packed_dib(int width, int height, const void* rows, size_t row_bytes) {
  uint64_t pixels = uint64_t(width) * uint64_t(height) * 4;
  if (width < 1 || height < 1 || pixels > SIZE_MAX - info_header_size) return nullptr;
  pal::global_memory m = pal::global_alloc(size_t(info_header_size + pixels));
  if (!m) return nullptr;
  uint8_t* p = m->data();
  put_le32(p, uint32_t(info_header_size));
  put_le32(p + 4, uint32_t(width));
  put_le32(p + 8, uint32_t(-height));  // rows top-down
  p[12] = 1;                           // planes
  p[14] = 32;                          // bits per pixel; BI_RGB and the other fields 0
  std::memcpy(p + info_header_size, rows, std::min<size_t>(size_t(pixels), row_bytes));
  return m;
}

}  // namespace

tool::handle<gool::image> image_from_packed_dib(tool::bytes block) {
  dib_layout d;
  if (!read_layout(block, d)) return nullptr;
  tool::handle<gool::bitmap> b(new gool::bitmap({d.width, d.height}, true, false));
  if (!b->pixel_array().try_size(ptrdiff_t(size_t(d.width) * size_t(d.height)))) return nullptr;
  {
    tool::critical_section::lock hold(gool::pixel_lock());
    gool::argb* out = b->pixel_array().head();
    for (int y = 0; y < d.height; ++y) {
      const tool::byte* row = d.pixels + d.stride * size_t(d.bottom_up ? d.height - 1 - y : y);
      for (int x = 0; x < d.width; ++x) *out++ = pixel_at(d, row, x);
    }
    b->bump_generation();
  }
  return tool::handle<gool::image>(b.ptr());
}

bool image_from_dib(tool::handle<gool::image>& out) {
  for (uint32_t format : {pal::CF_DIB, pal::CF_BITMAP}) {
    if (!available(format) || !open_clipboard()) continue;
    pal::global_memory block = pal::get_clipboard_data(format);
    tool::handle<gool::image> picture = block ? image_from_packed_dib(tool::bytes(block->data(), block->size())) : nullptr;
    pal::close_clipboard();
    if (picture) {
      out = picture;
      return true;
    }
  }
  return false;
}

bool put_image(gool::image& picture) {
  install_clipboard_codecs();  // image/png is offered only with the encoder in place
  bool wrote = false;
  if (pal::global_memory dib = mswin::application::make_dib(picture)) wrote |= pal::set_clipboard_data(pal::CF_DIB, dib);
  // CF_BITMAP: the picture's bitmap at its own size; here too a packed DIB of its pixels.
  if (std::unique_ptr<pal::dib_section> section = gool::bitmap::to_clipboard_dib(picture))
    if (pal::global_memory bitmap = packed_dib(section->width(), section->height(), section->bits(),
                                               size_t(section->stride()) * size_t(section->height())))
      wrote |= pal::set_clipboard_data(pal::CF_BITMAP, bitmap);
  return wrote;
}

void install_clipboard_codecs() {
  static std::once_flag once;
  std::call_once(once, [] {
    pal::clipboard_codecs codecs;
    codecs.html_block = [](std::string_view markup, std::string_view source_url) {
      tool::array<tool::byte> block;
      make_cf_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                   tool::bytes(reinterpret_cast<const tool::byte*>(source_url.data()), source_url.size()), block);
      return std::string(reinterpret_cast<const char*>(block.head()), block.size());
    };
    codecs.markup_of_block = [](pal::block_bytes block) {
      tool::bytes markup = cf_html_fragment(tool::bytes(block.data(), block.size()));
      return std::string(reinterpret_cast<const char*>(markup.start), markup.length);
    };
    codecs.dib_from_png = [](pal::block_bytes png) -> pal::global_memory {
      tool::handle<gool::image> picture = gool::png_reader(tool::bytes(png.data(), png.size()), "").decode();
      return picture ? mswin::application::make_dib(*picture) : nullptr;
    };
    codecs.png_from_dib = [](pal::block_bytes dib) {
      std::vector<uint8_t> png;
      tool::handle<gool::image> picture = image_from_packed_dib(tool::bytes(dib.data(), dib.size()));
      tool::array<tool::byte> bytes;
      if (picture && gool::png_writer(bytes).write(*picture, 0)) png.assign(bytes.begin(), bytes.end());
      return png;
    };
    pal::set_clipboard_codecs(std::move(codecs));
  });
}

}  // namespace html::clipboard

namespace mswin {

pal::global_memory application::make_dib(gool::image& picture) {
  tool::handle<gool::bitmap> b;
  if (picture.is_bitmap() && static_cast<gool::bitmap&>(picture).pixel_count() != 0) {
    b = &static_cast<gool::bitmap&>(picture);
  } else {
    gool::geom::point_t<int> size = picture.size();
    if (size.x < 1 || size.y < 1) return nullptr;
    b = new gool::bitmap(size, true, true);
    application* app = instance();
    if (tool::handle<gool::graphics> g = app ? app->create_bitmap_bits_graphics(b.ptr(), 0xFF000000u, true) : nullptr)
      g->draw_image_at(&picture, gool::pointf{0, 0}, 255);
  }
  return html::clipboard::packed_dib(b->width, b->height, b->pixels(), b->pixel_count() * sizeof(gool::argb));
}

}  // namespace mswin
