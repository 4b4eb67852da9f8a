// The PNG reader over libpng, and APNG split into frames by our own chunk walk: each frame becomes
// a small PNG of its own (the header with the frame's size, the colour chunks, one IDAT) that the
// still-picture path decodes. A libpng error jumps back to the function that set the jump and
// the reader answers null; nothing with a destructor lives in that function.
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "gool/animated_image.h"
#include "gool/bitmap.h"
#include "gool/image_limits.h"
#include "gool/image_reader.h"

namespace gool {

namespace {

const tool::byte png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const tool::byte* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t be16(const tool::byte* p) { return uint16_t(p[0] << 8 | p[1]); }

// ---- Still pictures

struct read_source {
  const tool::byte* at;
  size_t left;
};

void read_piece(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<read_source*>(png_get_io_ptr(png));
  if (src->left < n) png_error(png, "PNG read error");
  std::memcpy(out, src->at, n);
  src->at += n;
  src->left -= n;
}

void raise_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignore_warning(png_structp, png_const_charp) {}

// Everything the decoding function fills; it owns the objects so that a jump out of libpng
// skips no destructor.
struct still_decode {
  read_source source{};
  tool::handle<bitmap> picture;
  std::vector<png_bytep> rows;
  std::vector<tool::byte> buffer;  // three-byte pixels before they become words
  uint64_t budget_left = 0;        // pixels this picture may still have

  // Makes the bitmap and the row pointers; false when over budget or out of memory.
  bool allocate(int width, int height, bool alpha, size_t row_bytes) {
    if (uint64_t(width) * uint64_t(height) > budget_left) return false;
    picture = new bitmap({width, height}, alpha, false);
    if (!picture->pixel_array().try_size(ptrdiff_t(size_t(width) * size_t(height)))) return false;
    rows.assign(size_t(height), nullptr);
    if (alpha) {
      for (int y = 0; y < height; ++y) rows[size_t(y)] = reinterpret_cast<png_bytep>(picture->row(y));
      return true;
    }
    buffer.assign(row_bytes * size_t(height), 0);
    for (int y = 0; y < height; ++y) rows[size_t(y)] = buffer.data() + row_bytes * size_t(y);
    return true;
  }

  // Three-byte pixels become opaque words; four-byte ones are premultiplied in place.
  void finish() {
    if (picture->alpha) {
      picture->premultiply();
      return;
    }
    argb* p = picture->pixel_array().head();
    size_t n = picture->pixel_count();
    for (size_t i = 0; i < n; ++i) {
      const tool::byte* s = buffer.data() + i * 3;
      p[i] = make_pixel(255, s[2], s[1], s[0]);
    }
  }
};

bool decode_still(still_decode& d) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, raise_error, ignore_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &d.source, read_piece);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  int colour = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
  bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  // The pixel budget is checked on the header, before libpng or we allocate rows.
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX ||
      uint64_t(width) * height > d.budget_left)
    png_longjmp(png, 1);
  png_set_bgr(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (depth == 16) png_set_strip_16(png);
  if (depth < 8) png_set_packing(png);
  double file_gamma = 0;
  if (!png_get_gAMA(png, info, &file_gamma)) file_gamma = 0.45455;
  png_set_gamma(png, 2.2, file_gamma);
  if (interlaced) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  size_t row_bytes = png_get_rowbytes(png, info);
  size_t pixel_bytes = row_bytes / width;
  if ((pixel_bytes != 3 && pixel_bytes != 4) || row_bytes != pixel_bytes * width ||
      !d.allocate(int(width), int(height), pixel_bytes == 4, row_bytes))
    png_longjmp(png, 1);
  if (pixel_bytes == 4 || interlaced)
    png_read_image(png, d.rows.data());
  else
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, d.rows[y], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

tool::handle<bitmap> read_still(tool::bytes file, uint64_t budget_left) {
  still_decode d;
  d.source = {file.start, file.length};
  d.budget_left = budget_left;
  if (!decode_still(d)) return nullptr;
  d.finish();
  return d.picture;
}

// ---- The chunk walk of animated files

struct chunk {
  uint32_t type = 0;
  tool::bytes data;
};

constexpr uint32_t tag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
         uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

// Splits the file after the signature into chunks; false when a chunk runs past the end.
bool walk_chunks(tool::bytes file, std::vector<chunk>& out) {
  size_t at = 8;
  while (at < file.length) {
    if (file.length - at < 12) return false;
    uint32_t length = be32(file.start + at);
    if (length > file.length - at - 12) return false;
    out.push_back({be32(file.start + at + 4), tool::bytes(file.start + at + 8, length)});
    at += 12 + size_t(length);
    if (out.back().type == tag("IEND")) break;
  }
  return true;
}

struct apng_frame {
  uint32_t width = 0, height = 0, x = 0, y = 0;
  uint16_t delay_num = 0, delay_den = 0;
  uint8_t dispose = 0, blend = 0;
  std::vector<tool::byte> data;  // the frame's compressed data, all its chunks together
};

void put_chunk(std::vector<tool::byte>& out, uint32_t type, const tool::byte* data, size_t n) {
  tool::byte head[8] = {tool::byte(n >> 24), tool::byte(n >> 16), tool::byte(n >> 8), tool::byte(n),
                        tool::byte(type >> 24), tool::byte(type >> 16), tool::byte(type >> 8),
                        tool::byte(type)};
  out.insert(out.end(), head, head + 8);
  out.insert(out.end(), data, data + n);
  uLong crc = crc32(0, head + 4, 4);
  if (n) crc = crc32(crc, data, uInt(n));
  tool::byte tail[4] = {tool::byte(crc >> 24), tool::byte(crc >> 16), tool::byte(crc >> 8),
                        tool::byte(crc)};
  out.insert(out.end(), tail, tail + 4);
}

// A PNG file of one frame: the header with the frame's size, the colour chunks, its data.
std::vector<tool::byte> frame_file(tool::bytes header, const std::vector<chunk>& colour,
                                   const apng_frame& f) {
  std::vector<tool::byte> out(png_signature, png_signature + 8);
  std::vector<tool::byte> ihdr(header.start, header.start + header.length);
  for (int i = 0; i < 4; ++i) {
    ihdr[size_t(i)] = tool::byte(f.width >> (24 - 8 * i));
    ihdr[size_t(4 + i)] = tool::byte(f.height >> (24 - 8 * i));
  }
  put_chunk(out, tag("IHDR"), ihdr.data(), ihdr.size());
  for (const chunk& c : colour) put_chunk(out, c.type, c.data.start, c.data.length);
  put_chunk(out, tag("IDAT"), f.data.data(), f.data.size());
  put_chunk(out, tag("IEND"), nullptr, 0);
  return out;
}

int frame_delay(uint16_t num, uint16_t den) {
  if (num == 0) return 1;
  int ms = int(num) * 1000 / (den == 0 ? 100 : int(den));
  return ms == 0 ? 1 : ms;
}

// The frames of an animated file in order, checked as libpng's extension would: acTL before the
// first IDAT, fcTL and fdAT numbered from 0 without gaps, every frame within the canvas. An
// IDAT without an fcTL before it is a default image that is not a frame.
bool collect_frames(const std::vector<chunk>& chunks, tool::bytes& header,
                    std::vector<chunk>& colour, uint32_t& plays, std::vector<apng_frame>& frames) {
  if (chunks.empty() || chunks[0].type != tag("IHDR") || chunks[0].data.length != 13) return false;
  header = chunks[0].data;
  uint64_t canvas_w = be32(header.start), canvas_h = be32(header.start + 4);
  bool seen_actl = false, seen_idat = false, idat_is_frame = false;
  uint32_t declared = 0, sequence = 0;
  apng_frame* current = nullptr;
  static const uint32_t copied[] = {tag("PLTE"), tag("tRNS"), tag("gAMA"), tag("cHRM"),
                                    tag("sRGB"), tag("iCCP"), tag("sBIT")};
  for (size_t i = 1; i < chunks.size(); ++i) {
    const chunk& c = chunks[i];
    const tool::byte* d = c.data.start;
    if (c.type == tag("acTL")) {
      if (seen_idat || seen_actl || c.data.length != 8) return false;
      seen_actl = true;
      declared = be32(d);
      plays = be32(d + 4);
      if (declared == 0) return false;
    } else if (c.type == tag("fcTL")) {
      if (c.data.length != 26 || be32(d) != sequence++) return false;
      if (frames.size() >= declared) return false;
      apng_frame f;
      f.width = be32(d + 4);
      f.height = be32(d + 8);
      f.x = be32(d + 12);
      f.y = be32(d + 16);
      f.delay_num = be16(d + 20);
      f.delay_den = be16(d + 22);
      f.dispose = d[24];
      f.blend = d[25];
      if (f.width < 1 || f.height < 1) f.width = uint32_t(canvas_w), f.height = uint32_t(canvas_h);
      if (uint64_t(f.x) + f.width > canvas_w || uint64_t(f.y) + f.height > canvas_h) return false;
      frames.push_back(std::move(f));
      current = &frames.back();
    } else if (c.type == tag("IDAT")) {
      // The IDATs are frame 0 when its fcTL came before them, else a default image.
      if (!seen_idat) idat_is_frame = !frames.empty();
      seen_idat = true;
      if (idat_is_frame) frames[0].data.insert(frames[0].data.end(), d, d + c.data.length);
    } else if (c.type == tag("fdAT")) {
      if (c.data.length < 4 || be32(d) != sequence++ || !current) return false;
      current->data.insert(current->data.end(), d + 4, d + c.data.length);
    } else {
      for (uint32_t t : copied)
        if (c.type == t && !seen_idat) colour.push_back(c);
    }
  }
  return seen_actl && !frames.empty();
}

}  // namespace

tool::handle<image> png_reader::decode() {
  if (length <= 8 || std::memcmp(bytes, png_signature, 8) != 0) return nullptr;
  tool::bytes file(bytes, length);
  std::vector<chunk> chunks;
  bool walked = walk_chunks(file, chunks);
  bool animated = false;
  for (const chunk& c : chunks) {
    if (c.type == tag("IDAT")) break;
    if (c.type == tag("acTL")) animated = true;
  }
  pixel_budget budget;
  if (!animated) {
    tool::handle<bitmap> b = read_still(file, image_pixel_limit());
    return b ? tool::handle<image>(b.ptr()) : nullptr;
  }
  if (!walked) return nullptr;

  tool::bytes header;
  std::vector<chunk> colour;
  uint32_t plays = 0;
  std::vector<apng_frame> frames;
  if (!collect_frames(chunks, header, colour, plays, frames)) return nullptr;
  // The canvas and every frame count against the limit before any of them is decoded.
  if (!budget.take(be32(header.start), be32(header.start + 4))) return nullptr;
  for (const apng_frame& f : frames)
    if (!budget.take(f.width, f.height)) return nullptr;

  tool::handle<animated_image> anim(new animated_image());
  anim->width = int32_t(be32(header.start));
  anim->height = int32_t(be32(header.start + 4));
  anim->loop_count = int32_t(plays > INT32_MAX ? INT32_MAX : plays);
  int dispose_next = 0;
  for (const apng_frame& f : frames) {
    if (f.data.empty()) return nullptr;
    std::vector<tool::byte> one = frame_file(header, colour, f);
    tool::handle<bitmap> b = read_still(tool::bytes(one.data(), one.size()), uint64_t(f.width) * f.height);
    if (!b || b->width != int(f.width) || b->height != int(f.height)) return nullptr;
    anim->add_frame(b.ptr(), frame_delay(f.delay_num, f.delay_den), dispose_next,
                    {int(f.x), int(f.y)}, f.blend == 1 ? 0 : 1);
    dispose_next = f.dispose == 1 ? 2 : f.dispose == 2 ? 3 : 1;
  }
  return tool::handle<image>(anim.ptr());
}

}  // namespace gool
