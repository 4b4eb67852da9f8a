// PNG files through libpng's simplified interface, converting between premultiplied pixels and
// the file's straight alpha.
#include "tools/png_io.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "gool/argb.h"

namespace png_io {

bool write(const std::string& file, const picture& p, std::string* error) {
  if (p.width <= 0 || p.height <= 0 || p.pixels.size() != size_t(p.width) * size_t(p.height)) {
    if (error) *error = "picture size does not match its pixels";
    return false;
  }
  std::vector<uint32_t> straight(p.pixels.size());
  for (size_t i = 0; i < straight.size(); ++i) straight[i] = gool::unpremultiply(p.pixels[i]);
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(p.width);
  img.height = png_uint_32(p.height);
  img.format = PNG_FORMAT_BGRA;
  if (!png_image_write_to_file(&img, file.c_str(), 0, straight.data(), 0, nullptr)) {
    if (error) *error = img.message;
    return false;
  }
  return true;
}

bool read(const std::string& file, picture& out, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) {
    if (error) *error = img.message;
    return false;
  }
  img.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> px(size_t(img.width) * img.height);
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
    if (error) *error = img.message;
    png_image_free(&img);
    return false;
  }
  for (uint32_t& v : px) v = gool::premultiply(v);
  out.width = int(img.width);
  out.height = int(img.height);
  out.pixels = std::move(px);
  return true;
}

std::string first_difference(const picture& a, const picture& b) {
  if (a.width != b.width || a.height != b.height)
    return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      int x = int((a.pixels[i] >> shift) & 0xFF), y = int((b.pixels[i] >> shift) & 0xFF);
      if (std::abs(x - y) > 2)
        return "pixel " + std::to_string(i % size_t(a.width)) + "," + std::to_string(i / size_t(a.width));
    }
  return std::string();
}

}  // namespace png_io
