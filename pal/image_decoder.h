// pal::image_decoder: stands in for the platform's imaging component: decodes the formats the
// engine has no reader of its own for — JPEG (libjpeg-turbo), and BMP, ICO/CUR and TIFF
// (gdk-pixbuf, the loader chosen by the file's signature) — into premultiplied B, G, R, A words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tool/resource.h"

namespace pal {

struct decoded_picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // premultiplied B, G, R, A words, rows top to bottom
};

// Answers room for width x height words that the decoder fills, or null to refuse the picture.
using pixel_target = std::function<uint32_t*(int width, int height)>;

class image_decoder : public tool::resource {
 public:
  // Progressive JPEG files with more scans than this are refused.
  static constexpr int max_progressive_scans = 500;

  tool::chars type_name() const override { return "image_decoder"; }

  // Frame 0 of the bytes; false for bytes it does not decode, for pictures of more than
  // pixel_limit pixels (checked on the header before decoding) and when memory runs out.
  bool decode(const uint8_t* data, size_t length, uint64_t pixel_limit, decoded_picture& out) const;
  // The same into memory the caller provides once the size is known (no copy on the way).
  bool decode_into(const uint8_t* data, size_t length, uint64_t pixel_limit,
                   const pixel_target& target) const;

  // The size a BMP, ICO/CUR or TIFF header promises (for ICO the sum of its entries); false when
  // the header cannot be read or the file is shorter than the pixels it declares. For tests too.
  static bool peek_size(const uint8_t* data, size_t length, uint64_t& pixels);
};

}  // namespace pal
