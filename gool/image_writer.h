// gool::image_writer: encoders of pictures into bytes. A writer appends to its output array and
// answers the array's length afterwards, 0 when it wrote nothing (no usable bitmap, or the
// library failed); a failed write leaves the array as it was.
#pragma once

#include <cstddef>

#include "tool/array.h"
#include "tool/slice.h"

namespace gool {

class image;

class image_writer {
 public:
  explicit image_writer(tool::array<tool::byte>& output) : out(output) {}
  virtual ~image_writer() = default;
  virtual size_t write(image& picture, int quality) = 0;

 protected:
  tool::array<tool::byte>& out;
};

// PNG, 8-bit RGBA with straight alpha (un-premultiplied); the quality is not used.
class png_writer : public image_writer {
 public:
  using image_writer::image_writer;
  size_t write(image& picture, int quality) override;
};

// JPEG, three components (alpha dropped) at the caller's quality.
class jpg_writer : public image_writer {
 public:
  using image_writer::image_writer;
  size_t write(image& picture, int quality) override;
};

// WebP of a bitmap: quality 0 lossless, otherwise lossy at the quality clamped to 0-100. Answers
// the encoder's byte count.
class webp_writer : public image_writer {
 public:
  using image_writer::image_writer;
  size_t write(image& picture, int quality) override;
};

// Encodes with the writer of the format code (1 PNG, 2 JPEG, 7 WebP); any other code writes
// nothing and answers 0.
size_t save_image(image& picture, tool::array<tool::byte>& output, int format, int quality);

}  // namespace gool
