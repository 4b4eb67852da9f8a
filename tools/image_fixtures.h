// Small encoded pictures the reader tests, picture scenes and benchmarks write themselves: PNG of
// any colour type (libpng's own writer), APNG assembled from such PNGs, JPEG with chosen colour
// space, scan script and spliced segments (libjpeg), and hand-written BMP, ICO and TIFF files.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdio>

#include <jpeglib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gool::test {

using file_bytes = std::vector<uint8_t>;

inline void put_be32(file_bytes& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}
inline void put_be16(file_bytes& v, uint32_t x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}
inline void put_le16(file_bytes& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
inline void put_le32(file_bytes& v, uint32_t x) {
  put_le16(v, x & 0xFFFF);
  put_le16(v, x >> 16);
}

// ---- PNG

// A PNG from rows of samples as the colour type stores them (bit depth 8 unless given).
inline file_bytes png_file(int w, int h, int colour_type, const std::vector<uint8_t>& samples,
                           int depth = 8, const std::vector<uint8_t>& palette_rgb = {},
                           bool interlaced = false, double gamma = 0) {
  file_bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep d, png_size_t n) {
        auto* o = static_cast<file_bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), d, d + n);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colour_type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette_rgb.empty()) {
    std::vector<png_color> pal;
    for (size_t i = 0; i + 2 < palette_rgb.size(); i += 3)
      pal.push_back({palette_rgb[i], palette_rgb[i + 1], palette_rgb[i + 2]});
    png_set_PLTE(png, info, pal.data(), int(pal.size()));
  }
  if (gamma > 0) png_set_gAMA(png, info, gamma);
  png_write_info(png, info);
  size_t row_bytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows;
  for (int y = 0; y < h; ++y) rows.push_back(const_cast<png_bytep>(samples.data()) + size_t(y) * row_bytes);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct png_chunk {
  std::string type;
  file_bytes data;
};

inline std::vector<png_chunk> png_chunks(const file_bytes& f) {
  std::vector<png_chunk> out;
  for (size_t at = 8; at + 12 <= f.size();) {
    uint32_t n = uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
    out.push_back({std::string(f.begin() + long(at) + 4, f.begin() + long(at) + 8),
                   file_bytes(f.begin() + long(at) + 8, f.begin() + long(at + 8 + n))});
    at += 12 + n;
  }
  return out;
}

inline void put_chunk(file_bytes& out, const std::string& type, const file_bytes& data) {
  put_be32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put_be32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

struct apng_frame_spec {
  file_bytes png;  // the frame's pixels as a PNG of the frame's size and the canvas's colour type
  uint32_t x = 0, y = 0;
  uint16_t delay_num = 0, delay_den = 0;
  uint8_t dispose = 0, blend = 0;
};

// An APNG: the canvas header from the first frame's file with the canvas size, an acTL, and per
// frame an fcTL and its data (IDAT for frame 0 unless a hidden default image is given).
inline file_bytes apng_file(uint32_t canvas_w, uint32_t canvas_h,
                            const std::vector<apng_frame_spec>& frames, uint32_t plays = 0,
                            const file_bytes& hidden_default = {}) {
  file_bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<png_chunk> first = png_chunks(frames[0].png);
  file_bytes ihdr = first[0].data;
  for (int i = 0; i < 4; ++i) {
    ihdr[size_t(i)] = uint8_t(canvas_w >> (24 - 8 * i));
    ihdr[size_t(4 + i)] = uint8_t(canvas_h >> (24 - 8 * i));
  }
  put_chunk(out, "IHDR", ihdr);
  file_bytes actl;
  put_be32(actl, uint32_t(frames.size()));
  put_be32(actl, plays);
  put_chunk(out, "acTL", actl);
  for (const png_chunk& c : first)
    if (c.type == "PLTE" || c.type == "tRNS") put_chunk(out, c.type, c.data);
  uint32_t seq = 0;
  if (!hidden_default.empty())
    for (const png_chunk& c : png_chunks(hidden_default))
      if (c.type == "IDAT") put_chunk(out, "IDAT", c.data);
  for (size_t i = 0; i < frames.size(); ++i) {
    const apng_frame_spec& f = frames[i];
    std::vector<png_chunk> cs = png_chunks(f.png);
    file_bytes fctl;
    put_be32(fctl, seq++);
    fctl.insert(fctl.end(), cs[0].data.begin(), cs[0].data.begin() + 8);  // width, height
    put_be32(fctl, f.x);
    put_be32(fctl, f.y);
    put_be16(fctl, f.delay_num);
    put_be16(fctl, f.delay_den);
    fctl.push_back(f.dispose);
    fctl.push_back(f.blend);
    put_chunk(out, "fcTL", fctl);
    for (const png_chunk& c : cs) {
      if (c.type != "IDAT") continue;
      if (i == 0 && hidden_default.empty()) {
        put_chunk(out, "IDAT", c.data);
      } else {
        file_bytes fdat;
        put_be32(fdat, seq++);
        fdat.insert(fdat.end(), c.data.begin(), c.data.end());
        put_chunk(out, "fdAT", fdat);
      }
    }
  }
  put_chunk(out, "IEND", {});
  return out;
}

// An RGBA PNG of one straight colour (R, G, B, A).
inline file_bytes rgba_png(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> s;
  for (int i = 0; i < w * h; ++i) s.insert(s.end(), {r, g, b, a});
  return png_file(w, h, PNG_COLOR_TYPE_RGB_ALPHA, s);
}

// ---- JPEG

struct jpeg_options {
  int quality = 95;
  bool cmyk = false;           // four components; samples given as C, M, Y, K
  bool adobe_inverted = true;  // CMYK written with an Adobe marker (stored inverted)
  bool many_scans = false;     // a progressive script of nearly 700 scans
  bool progressive = false;
};

// A JPEG of w x h samples (3 per pixel R, G, B, or 4 C, M, Y, K).
inline file_bytes jpeg_file(int w, int h, const std::vector<uint8_t>& samples, jpeg_options o = {}) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = o.cmyk ? 4 : o.many_scans ? 1 : 3;
  c.in_color_space = o.cmyk ? JCS_CMYK : o.many_scans ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, o.quality, TRUE);
  if (o.cmyk) c.write_Adobe_marker = o.adobe_inverted;
  std::vector<jpeg_scan_info> script;
  if (o.many_scans) {
    script.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
      script.push_back({1, {0, 0, 0, 0}, k, k, 0, 10});
      for (int a = 9; a >= 0; --a) script.push_back({1, {0, 0, 0, 0}, k, k, a + 1, a});
    }
    c.scan_info = script.data();
    c.num_scans = int(script.size());
  } else if (o.progressive) {
    jpeg_simple_progression(&c);
  }
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row;
  int comps = c.input_components;
  for (int y = 0; y < h; ++y) {
    row.assign(samples.begin() + long(y) * w * comps, samples.begin() + long(y + 1) * w * comps);
    if (o.cmyk && o.adobe_inverted)
      for (uint8_t& s : row) s = uint8_t(255 - s);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  file_bytes out(mem, mem + size);
  free(mem);
  return out;
}

// Inserts a segment (marker, then bytes after the length) right after the start-of-image marker.
inline file_bytes splice_segment(const file_bytes& jpeg, uint8_t marker, const file_bytes& body) {
  file_bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.push_back(0xFF);
  out.push_back(marker);
  put_be16(out, uint32_t(body.size() + 2));
  out.insert(out.end(), body.begin(), body.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// An APP1 body: "Exif\0\0", a TIFF header with the first IFD at `ifd_offset`, and one IFD of the
// given entries {tag, type, count, value} (little-endian when `intel`), then `extra` bytes.
struct tiff_entry {
  uint16_t tag, type;
  uint32_t count, value;
};
inline file_bytes exif_body(const std::vector<tiff_entry>& entries, bool intel = true,
                            uint32_t ifd_offset = 8, int claimed_count = -1,
                            const file_bytes& extra = {}) {
  file_bytes t;
  auto u16 = [&](uint32_t x) { intel ? put_le16(t, x) : put_be16(t, x); };
  auto u32 = [&](uint32_t x) { intel ? put_le32(t, x) : put_be32(t, x); };
  t.push_back(intel ? 'I' : 'M');
  t.push_back(intel ? 'I' : 'M');
  u16(42);
  u32(ifd_offset);
  while (t.size() < ifd_offset && ifd_offset <= 64) t.push_back(0);
  u16(claimed_count >= 0 ? uint32_t(claimed_count) : uint32_t(entries.size()));
  for (const tiff_entry& e : entries) {
    u16(e.tag);
    u16(e.type);
    u32(e.count);
    if (e.type == 3 && e.count == 1) {
      u16(e.value);
      u16(0);
    } else {
      u32(e.value);
    }
  }
  u32(0);
  t.insert(t.end(), extra.begin(), extra.end());
  file_bytes body = {'E', 'x', 'i', 'f', 0, 0};
  body.insert(body.end(), t.begin(), t.end());
  return body;
}

// ---- BMP, ICO, TIFF

// A 32-bit bottom-up BMP of straight B, G, R, A words (rows given top first).
inline file_bytes bmp_file(int w, int h, const std::vector<uint32_t>& pixels, int claimed_w = 0,
                           int claimed_h = 0) {
  file_bytes out = {'B', 'M'};
  put_le32(out, uint32_t(54 + pixels.size() * 4));
  put_le32(out, 0);
  put_le32(out, 54);
  put_le32(out, 40);
  put_le32(out, uint32_t(claimed_w ? claimed_w : w));
  put_le32(out, uint32_t(claimed_h ? claimed_h : h));
  put_le16(out, 1);
  put_le16(out, 32);
  for (int i = 0; i < 6; ++i) put_le32(out, 0);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) put_le32(out, pixels[size_t(y * w + x)]);
  return out;
}

// An ICO with one 32-bit entry (a DIB with its AND mask).
inline file_bytes ico_file(int w, int h, const std::vector<uint32_t>& pixels) {
  file_bytes dib;
  put_le32(dib, 40);
  put_le32(dib, uint32_t(w));
  put_le32(dib, uint32_t(h * 2));
  put_le16(dib, 1);
  put_le16(dib, 32);
  for (int i = 0; i < 6; ++i) put_le32(dib, 0);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) put_le32(dib, pixels[size_t(y * w + x)]);
  size_t mask_row = size_t((w + 31) / 32 * 4);
  dib.insert(dib.end(), mask_row * size_t(h), 0);
  file_bytes out;
  put_le16(out, 0);
  put_le16(out, 1);
  put_le16(out, 1);
  out.push_back(uint8_t(w));
  out.push_back(uint8_t(h));
  out.push_back(0);
  out.push_back(0);
  put_le16(out, 1);
  put_le16(out, 32);
  put_le32(out, uint32_t(dib.size()));
  put_le32(out, 22);
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

// An uncompressed little-endian RGB TIFF, one strip.
inline file_bytes tiff_file(int w, int h, const std::vector<uint8_t>& rgb) {
  file_bytes out = {'I', 'I', 42, 0};
  put_le32(out, 8);
  const uint32_t entries = 9;
  uint32_t bits_at = 8 + 2 + entries * 12 + 4, data_at = bits_at + 6;
  put_le16(out, entries);
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    put_le16(out, tag);
    put_le16(out, type);
    put_le32(out, count);
    if (type == 3 && count == 1) {
      put_le16(out, value);
      put_le16(out, 0);
    } else {
      put_le32(out, value);
    }
  };
  entry(256, 3, 1, uint32_t(w));
  entry(257, 3, 1, uint32_t(h));
  entry(258, 3, 3, bits_at);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 2);
  entry(273, 4, 1, data_at);
  entry(277, 3, 1, 3);
  entry(278, 3, 1, uint32_t(h));
  entry(279, 4, 1, uint32_t(rgb.size()));
  put_le32(out, 0);
  for (int i = 0; i < 3; ++i) put_le16(out, 8);
  out.insert(out.end(), rgb.begin(), rgb.end());
  return out;
}

}  // namespace gool::test
