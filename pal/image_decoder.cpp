// The platform image decoder. JPEG: libjpeg-turbo from memory, errors jump back (never exit),
// warnings ignored, CMYK and YCCK read as CMYK and converted (Adobe files store them inverted), at
// most 500 progressive scans. BMP, ICO/CUR, TIFF: gdk-pixbuf with the one loader the signature
// names, after our own look at the header's size.
#include "pal/image_decoder.h"

#include <cstdio>  // jpeglib.h needs FILE

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

namespace pal {

namespace {

// ---- JPEG

struct jpeg_errors {
  jpeg_error_mgr base;
  jmp_buf back;
};

void jump_back(j_common_ptr info) { longjmp(reinterpret_cast<jpeg_errors*>(info->err)->back, 1); }
void ignore_message(j_common_ptr, int) {}
void no_output(j_common_ptr) {}

// Refuses progressive files past the scan limit, as a decompression error.
void count_scans(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->progressive_mode && d->input_scan_number > image_decoder::max_progressive_scans)
    longjmp(reinterpret_cast<jpeg_errors*>(info->err)->back, 1);
}

uint32_t cmyk_to_pixel(const JSAMPLE* p, bool inverted) {
  uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
  if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
  // Inverted values are the amounts of light left: each channel times the black's.
  uint32_t r = c * k / 255, g = m * k / 255, b = y * k / 255;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

struct jpeg_state {
  const uint8_t* data = nullptr;
  size_t length = 0;
  uint64_t limit = 0;
  const pixel_target* target = nullptr;
  std::vector<JSAMPLE> row;  // one CMYK row
  jpeg_errors errors;
  jpeg_progress_mgr progress;
  jpeg_decompress_struct info;
};

// Nothing with a destructor lives here: libjpeg may jump out of any call.
bool decode_jpeg(jpeg_state& s) {
  s.info.err = jpeg_std_error(&s.errors.base);
  s.errors.base.error_exit = jump_back;
  s.errors.base.emit_message = ignore_message;
  s.errors.base.output_message = no_output;
  if (setjmp(s.errors.back)) {
    jpeg_destroy_decompress(&s.info);
    return false;
  }
  jpeg_create_decompress(&s.info);
  s.progress.progress_monitor = count_scans;
  s.info.progress = &s.progress;
  jpeg_mem_src(&s.info, s.data, static_cast<unsigned long>(s.length));
  if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK) longjmp(s.errors.back, 1);
  uint64_t w = s.info.image_width, h = s.info.image_height;
  if (w == 0 || h == 0 || w * h > s.limit) longjmp(s.errors.back, 1);
  bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
  s.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&s.info);
  if (s.info.output_width != w || s.info.output_height != h) longjmp(s.errors.back, 1);
  uint32_t* pixels = (*s.target)(int(w), int(h));
  if (!pixels) longjmp(s.errors.back, 1);
  if (cmyk) s.row.resize(size_t(w) * 4);  // at most 256 KiB: the side is at most 65535
  bool inverted = s.info.saw_Adobe_marker;
  while (s.info.output_scanline < s.info.output_height) {
    size_t y = s.info.output_scanline;
    uint32_t* line = pixels + y * size_t(w);
    JSAMPROW target = cmyk ? s.row.data() : reinterpret_cast<JSAMPROW>(line);
    if (jpeg_read_scanlines(&s.info, &target, 1) != 1) longjmp(s.errors.back, 1);
    if (cmyk)
      for (size_t x = 0; x < w; ++x) line[x] = cmyk_to_pixel(s.row.data() + x * 4, inverted);
  }
  jpeg_finish_decompress(&s.info);
  jpeg_destroy_decompress(&s.info);
  return true;
}

bool is_jpeg(const uint8_t* p, size_t n) { return n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF; }

// ---- Header peeks

uint32_t le16(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

const char* pixbuf_type(const uint8_t* p, size_t n) {
  if (n >= 2 && p[0] == 'B' && p[1] == 'M') return "bmp";
  if (n >= 4 && p[0] == 0 && p[1] == 0 && (p[2] == 1 || p[2] == 2) && p[3] == 0) return "ico";
  if (n >= 4 && ((p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0) ||
                 (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42)))
    return "tiff";
  return nullptr;
}

constexpr uint32_t bmp_file_header = 14, largest_bmp_info_header = 124;
constexpr uint32_t bmp_info_header_with_colours = 40;  // the first kind with a colour count

// The size, and for uncompressed rows that the file holds all of them: gdk-pixbuf would show a
// cut file with its missing rows blank.
bool bmp_size(const uint8_t* p, size_t n, uint64_t& pixels) {
  if (n < 26) return false;
  // The info header lies within the file and is no longer than the largest kind: the loader
  // reserves what the field says before it reads any of it.
  uint32_t header = le32(p + 14);
  if (header > largest_bmp_info_header || header > n - bmp_file_header) return false;
  uint64_t w, h, bits, compression = 0;
  if (header == 12) {
    w = le16(p + 18);
    h = le16(p + 20);
    bits = le16(p + 24);
  } else {
    if (header < 16 || n < 34) return false;
    int64_t sw = int32_t(le32(p + 18)), sh = int32_t(le32(p + 22));
    w = uint64_t(sw < 0 ? -sw : sw);
    h = uint64_t(sh < 0 ? -sh : sh);
    bits = le16(p + 28);
    compression = le32(p + 30);
    // The colour table the header announces lies within the file too: the loader reserves it.
    if (header >= bmp_info_header_with_colours &&
        bmp_file_header + header + uint64_t(le32(p + 46)) * 4 > n)
      return false;
  }
  pixels = w * h;
  if (compression == 0 || compression == 3) {
    uint64_t stride = (w * bits + 31) / 32 * 4;
    if (uint64_t(le32(p + 10)) + stride * h > n) return false;
  }
  return true;
}

// Every entry counts with the larger of its directory size and its own image header's size.
bool ico_size(const uint8_t* p, size_t n, uint64_t& pixels) {
  if (n < 6) return false;
  uint32_t count = le16(p + 4);
  if (count == 0 || 6 + uint64_t(count) * 16 > n) return false;
  pixels = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = p + 6 + size_t(i) * 16;
    uint64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    uint64_t at = le32(e + 12), bytes = le32(e + 8);
    if (at + bytes > n) return false;  // a cut file: its image would be partly blank
    if (at + 24 <= n) {
      const uint8_t* img = p + at;
      uint64_t iw = 0, ih = 0;
      if (img[0] == 0x89 && img[1] == 'P' && img[2] == 'N' && img[3] == 'G') {
        iw = uint64_t(img[16]) << 24 | uint32_t(img[17]) << 16 | uint32_t(img[18]) << 8 | img[19];
        ih = uint64_t(img[20]) << 24 | uint32_t(img[21]) << 16 | uint32_t(img[22]) << 8 | img[23];
      } else {
        int64_t sw = int32_t(le32(img + 4)), sh = int32_t(le32(img + 8));
        iw = uint64_t(sw < 0 ? -sw : sw);
        ih = uint64_t(sh < 0 ? -sh : sh);
      }
      if (iw * ih > w * h) w = iw, h = ih;
    }
    pixels += w * h;
  }
  return true;
}

// Width and length from the first directory.
bool tiff_size(const uint8_t* p, size_t n, uint64_t& pixels) {
  if (n < 8) return false;
  bool le = p[0] == 'I';
  auto u16 = [&](size_t at) { return le ? le16(p + at) : uint32_t(p[at] << 8 | p[at + 1]); };
  auto u32 = [&](size_t at) {
    return le ? le32(p + at) : uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3];
  };
  uint64_t ifd = u32(4);
  if (ifd + 2 > n) return false;
  uint64_t count = u16(size_t(ifd)), w = 0, h = 0;
  for (uint64_t i = 0; i < count && ifd + 2 + (i + 1) * 12 <= n; ++i) {
    size_t e = size_t(ifd + 2 + i * 12);
    uint32_t tag = u16(e), type = u16(e + 2);
    uint64_t v = type == 3 ? u16(e + 8) : u32(e + 8);
    if (tag == 256) w = v;
    if (tag == 257) h = v;
  }
  if (w == 0 || h == 0) return false;
  pixels = w * h;
  return true;
}

// ---- gdk-pixbuf

bool decode_pixbuf(const char* type, const uint8_t* data, size_t length, const pixel_target& target) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
  if (!loader) return false;
  bool ok = gdk_pixbuf_loader_write(loader, data, length, nullptr);
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  GdkPixbuf* pb = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pb && gdk_pixbuf_get_colorspace(pb) == GDK_COLORSPACE_RGB &&
      gdk_pixbuf_get_bits_per_sample(pb) == 8) {
    int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
    int channels = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
    bool alpha = gdk_pixbuf_get_has_alpha(pb);
    const guchar* px = gdk_pixbuf_read_pixels(pb);
    ok = w > 0 && h > 0 && (channels == 3 || channels == 4) && px;
    uint32_t* pixels = ok ? target(w, h) : nullptr;
    ok = pixels != nullptr;
    if (ok) {
      for (int y = 0; y < h; ++y) {
        const guchar* s = px + size_t(y) * size_t(stride);
        uint32_t* d = pixels + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x, s += channels) {
          uint32_t a = alpha ? s[3] : 255;
          d[x] = a << 24 | (s[0] * a / 255) << 16 | (s[1] * a / 255) << 8 | (s[2] * a / 255);
        }
      }
    }
  } else {
    ok = false;
  }
  g_object_unref(loader);
  return ok;
}

}  // namespace

bool image_decoder::peek_size(const uint8_t* data, size_t length, uint64_t& pixels) {
  const char* type = pixbuf_type(data, length);
  if (!type) return false;
  if (type[0] == 'b') return bmp_size(data, length, pixels);
  if (type[0] == 'i') return ico_size(data, length, pixels);
  return tiff_size(data, length, pixels);
}

bool image_decoder::decode_into(const uint8_t* data, size_t length, uint64_t pixel_limit,
                                const pixel_target& target) const {
  if (is_jpeg(data, length)) {
    // The state is made before any jump can happen; libjpeg's own memory is freed on every path.
    auto s = std::make_unique<jpeg_state>();
    s->data = data;
    s->length = length;
    s->limit = pixel_limit;
    s->target = &target;
    return decode_jpeg(*s);
  }
  const char* type = pixbuf_type(data, length);
  uint64_t pixels = 0;
  if (!type || !peek_size(data, length, pixels) || pixels == 0 || pixels > pixel_limit) return false;
  return decode_pixbuf(type, data, length, target);
}

bool image_decoder::decode(const uint8_t* data, size_t length, uint64_t pixel_limit,
                           decoded_picture& out) const {
  out = decoded_picture();
  pixel_target into_vector = [&out](int w, int h) -> uint32_t* {
    try {
      out.pixels.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    out.width = w;
    out.height = h;
    return out.pixels.data();
  };
  if (decode_into(data, length, pixel_limit, into_vector)) return true;
  out = decoded_picture();
  return false;
}

}  // namespace pal
