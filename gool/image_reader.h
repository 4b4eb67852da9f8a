// gool::image_reader: decoders of encoded picture bytes. Each reader looks at the bytes and either
// decodes them into a new image or declines with null, leaving them to the next reader.
#pragma once

#include <cstddef>

#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace gool {

class image;
class svg_host;

class image_reader {
 public:
  image_reader(tool::bytes data, tool::chars from) : bytes(data.start), length(data.length), url(from) {}
  virtual ~image_reader() = default;
  virtual tool::handle<image> decode() = 0;

 protected:
  const tool::byte* bytes;
  size_t length;
  tool::string url;
};

// GIF87a and GIF89a through the engine's own decoder: the single frame's bitmap, or the animated
// image when the file holds several frames.
class gif_reader : public image_reader {
 public:
  using image_reader::image_reader;
  tool::handle<image> decode() override;
};

// The raw block: "BGRA", width and height as big-endian u32, then exactly width x height pixels
// of B, G, R, A bytes with straight alpha, top row first. Gives a bitmap with alpha.
class bgra_reader : public image_reader {
 public:
  using image_reader::image_reader;
  tool::handle<image> decode() override;
};

// PNG through libpng; APNG split into frames by our own chunk walk, each frame decoded by libpng.
class png_reader : public image_reader {
 public:
  using image_reader::image_reader;
  tool::handle<image> decode() override;
};

// SVG documents, handed to the host when "<svg" occurs near the start; null without a host.
class svg_reader : public image_reader {
 public:
  svg_reader(tool::bytes data, tool::chars from, svg_host* h) : image_reader(data, from), host(h) {}
  tool::handle<image> decode() override;

 private:
  svg_host* host;
};

// WebP through libwebp (still pictures).
class webp_reader : public image_reader {
 public:
  using image_reader::image_reader;
  tool::handle<image> decode() override;
};

// Whatever the application's platform image decoder reads (JPEG, BMP, ICO, TIFF): frame 0 as a
// bitmap with alpha; null without an application or decoder.
class platform_reader : public image_reader {
 public:
  using image_reader::image_reader;
  tool::handle<image> decode() override;
};

}  // namespace gool
