// Values of the GDI+-style drawing layer (pal::gdiplus, standing in for GDI+'s flat calls): call
// statuses, the pixel formats, and the setting, cap, join, dash and wrap codes with GDI+'s numbers.
#pragma once

#include <cstdint>

namespace pal::gdiplus {

enum class status : int32_t {
  ok = 0, generic_error = 1, invalid_parameter = 2, out_of_memory = 3, object_busy = 4,
  insufficient_buffer = 5, not_implemented = 6, win32_error = 7, wrong_state = 8
};

enum class pixel_format : uint32_t { rgb32 = 0x00022009, pargb32 = 0x000E200B };

enum class fill_mode : int32_t { alternate = 0, winding = 1 };
enum class combine_mode : int32_t { replace = 0, intersect = 1 };
enum class matrix_order : int32_t { prepend = 0, append = 1 };
enum class unit : int32_t { world = 0, display = 1, pixel = 2 };
enum class coordinate_space : int32_t { world = 0, page = 1, device = 2 };

enum class smoothing_mode : int32_t { invalid = -1, default_mode = 0, high_speed = 1,
                                      high_quality = 2, none = 3, antialias = 4 };
enum class pixel_offset_mode : int32_t { invalid = -1, default_mode = 0, high_speed = 1,
                                         high_quality = 2, none = 3, half = 4 };
enum class interpolation_mode : int32_t { invalid = -1, default_mode = 0, low_quality = 1,
                                          high_quality = 2, bilinear = 3, bicubic = 4,
                                          nearest_neighbor = 5, high_quality_bilinear = 6,
                                          high_quality_bicubic = 7 };
enum class compositing_quality : int32_t { invalid = -1, default_mode = 0, high_speed = 1,
                                           high_quality = 2, gamma_corrected = 3,
                                           assume_linear = 4 };
enum class text_rendering_hint : int32_t { system_default = 0, single_bit_per_pixel_grid_fit = 1,
                                           single_bit_per_pixel = 2, antialias_grid_fit = 3,
                                           antialias = 4, cleartype_grid_fit = 5 };

enum class line_cap : int32_t { flat = 0, square = 1, round = 2, triangle = 3 };
enum class line_join : int32_t { miter = 0, bevel = 1, round = 2, miter_clipped = 3 };
enum class dash_style : int32_t { solid = 0, dash = 1, dot = 2, dash_dot = 3, dash_dot_dot = 4,
                                  custom = 5 };
enum class wrap_mode : int32_t { tile = 0, tile_flip_x = 1, tile_flip_y = 2, tile_flip_xy = 3,
                                 clamp = 4 };

// A colour word: A in bits 24-31, then R, G, B; straight alpha.
using argb = uint32_t;

struct point_f {
  float x = 0, y = 0;
  bool operator==(const point_f&) const = default;
};

// A rectangle as origin and size, the way the layer's calls take it.
struct rect_f {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const rect_f&) const = default;
};

struct rect_i {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const rect_i&) const = default;
};

}  // namespace pal::gdiplus
