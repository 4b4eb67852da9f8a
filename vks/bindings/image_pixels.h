// The pixel arithmetic of the Image class on premultiplied bitmaps: reading and writing one pixel,
// replacing the alpha by a mask channel, and composing with the ten operators (bytes, x·y/255
// truncated). Callers hold the pixel lock.
#pragma once

#include <cstdint>
#include <optional>

#include "gool/argb.h"
#include "gool/geom.h"

namespace gool {
class bitmap;
}

namespace vks {

enum class compose_op : uint8_t {
  src_over, dst_over, src_in, dst_in, src_out, dst_out, src_atop, dst_atop, xor_op, copy
};
// The operator of a script name ("src-over" ... "copy"); none for another name.
std::optional<compose_op> compose_op_named(const char* name);
// One destination pixel combined with one source pixel, both premultiplied.
gool::argb compose_pixel(compose_op op, gool::argb d, gool::argb s);

enum class mask_channel : uint8_t { luminance, r, g, b, a };
// The mask value of a stored pixel: (b + 2g + r) >> 2 for luminance, else that byte.
uint32_t mask_value(mask_channel c, gool::argb p);

// The straight-alpha pixel at (x, y); none outside the bitmap.
std::optional<gool::argb> pixel_at(gool::bitmap& b, int x, int y);
// Writes a straight-alpha colour premultiplied (truncated) and marks the bitmap changed; false
// outside the bitmap.
bool set_pixel_at(gool::bitmap& b, int x, int y, gool::argb straight);
// Over the pixels both bitmaps cover: the target's alpha becomes the mask's value, its colour
// premultiplied again by it.
void apply_alpha_mask(gool::bitmap& target, gool::bitmap& mask, mask_channel c);
// Combines the source rectangle (empty: the whole source; clipped to the source) into the
// destination at `at` (a negative coordinate puts both at 0); pixels outside are skipped.
void compose_bitmaps(gool::bitmap& dst, gool::bitmap& src, compose_op op, gool::geom::point_t<int> at,
                     gool::geom::rect_t<int> from);

}  // namespace vks
