// gool::color_space_converter: turns one video frame of a fixed size and pixel layout into bitmap
// pixels (bytes B, G, R, A). One converter is made per stream and reused for every frame; it never
// changes after construction, so any thread may use it.
//
// Layout codes: 1 YV12, 2 YUV420 (I420), 3 NV12, 4 YUY2, 5 RGB24, 6 RGB555, 7 RGB565, 8 RGB32,
// 9 BGR32; any other code copies the bytes unchanged. The YUV kinds use BT.601 studio range in
// 16.16 fixed point through per-converter tables. No kind reads past the source slice or writes
// past width x height destination pixels: the table kinds refuse a short source or an odd size
// outright, the RGB kinds convert only the whole pixels the source holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gool/argb.h"
#include "gool/geom.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"

namespace gool {

enum color_space_code : int {
  color_space_yv12 = 1,
  color_space_yuv420 = 2,
  color_space_nv12 = 3,
  color_space_yuy2 = 4,
  color_space_rgb24 = 5,
  color_space_rgb555 = 6,
  color_space_rgb565 = 7,
  color_space_rgb32 = 8,
  color_space_bgr32 = 9,
};

// The bytes a frame of the code's layout holds (0 for a non-positive size).
size_t color_space_frame_bytes(int code, geom::point_t<int> size);
// The planar 4:2:0 kinds (codes 1-3) need an even width and height.
bool color_space_needs_even_size(int code);

// The base class is the plain copy.
class color_space_converter : public tool::resource {
 public:
  explicit color_space_converter(geom::point_t<int> size);

  // True for RGB32 and BGR32, whose alpha byte comes straight from the producer.
  virtual bool has_straight_alpha() const { return false; }
  // Writes the frame's pixels; false when nothing could be converted (a short source or an odd
  // size for the table kinds).
  virtual bool convert(tool::bytes source, argb* destination) const;

  tool::chars type_name() const override { return "color_space_converter"; }

  int width = 0;
  int height = 0;

 protected:
  size_t pixel_total() const { return size_t(width) * size_t(height); }
};

// The common base of the four YUV kinds: the chroma plane offsets and the fixed-point tables.
class yv_base_converter : public color_space_converter {
 public:
  explicit yv_base_converter(geom::point_t<int> size);

  int plane1_offset = 0;
  int plane2_offset = 0;
  // 16.16 fixed-point terms indexed by a sample byte.
  int32_t k1596[256];
  int32_t k2017[256];
  int32_t k0392[256];
  int32_t k0813[256];
  int32_t ky[256];
  // clamp_at(v) for v in -384 ... 639: 0 below 0, v up to 255, 255 above.
  uint8_t clamp_table[1024];

 protected:
  uint32_t clamp_at(int32_t sum) const { return clamp_table[(sum >> 16) + 384]; }
  // One opaque pixel from a luma term and the three chroma terms of its block or group.
  argb yuv_pixel(int32_t luma, int32_t blue_term, int32_t green_term, int32_t red_term) const {
    return 0xFF000000u | clamp_at(luma + red_term) << 16 | clamp_at(luma - green_term) << 8 |
           clamp_at(luma + blue_term);
  }
  // The 2 x 2 block walk of the planar kinds: the U and V bytes of block (i, j) sit at
  // offset + (i * width / 2 + j) * step from the start of the frame. The fast walk spreads each
  // row pair's chroma terms and computes the luma terms; the walk by tables is the reference.
  bool planar_source_fits(tool::bytes source) const;
  bool convert_planar(tool::bytes source, argb* destination, size_t cb_offset, size_t cr_offset,
                      size_t step) const;
  bool convert_planar_by_tables(tool::bytes source, argb* destination, size_t cb_offset, size_t cr_offset,
                                size_t step) const;

 public:
  // The planar kinds block by block through the tables alone (what convert must equal); YUY2's
  // convert already works that way.
  bool convert_by_tables(tool::bytes source, argb* destination) const;
};

class YV12_space_converter : public yv_base_converter {
 public:
  using yv_base_converter::yv_base_converter;
  bool convert(tool::bytes source, argb* destination) const override;
};
class YUV420_space_converter : public yv_base_converter {
 public:
  using yv_base_converter::yv_base_converter;
  bool convert(tool::bytes source, argb* destination) const override;
};
class NV12_space_converter : public yv_base_converter {
 public:
  using yv_base_converter::yv_base_converter;
  bool convert(tool::bytes source, argb* destination) const override;
};
class YUY2_space_converter : public yv_base_converter {
 public:
  using yv_base_converter::yv_base_converter;
  bool convert(tool::bytes source, argb* destination) const override;
};
class RGB24_space_converter : public color_space_converter {
 public:
  using color_space_converter::color_space_converter;
  bool convert(tool::bytes source, argb* destination) const override;
};
class RGB555_space_converter : public color_space_converter {
 public:
  using color_space_converter::color_space_converter;
  bool convert(tool::bytes source, argb* destination) const override;
};
class RGB565_space_converter : public color_space_converter {
 public:
  using color_space_converter::color_space_converter;
  bool convert(tool::bytes source, argb* destination) const override;
};
// Bytes copied as they come (the base class's copy), straight alpha.
class RGB32_space_converter : public color_space_converter {
 public:
  using color_space_converter::color_space_converter;
  bool has_straight_alpha() const override { return true; }
};
class BGR32_space_converter : public color_space_converter {
 public:
  using color_space_converter::color_space_converter;
  bool has_straight_alpha() const override { return true; }
  bool convert(tool::bytes source, argb* destination) const override;
};

// A new converter for the layout code and frame size (unknown codes: the plain copy).
tool::handle<color_space_converter> make_color_space_converter(int code, geom::point_t<int> size);

}  // namespace gool
