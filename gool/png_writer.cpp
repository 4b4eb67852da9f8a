// The PNG writer over libpng: the bitmap's pixels un-premultiplied into rows of B, G, R, A bytes,
// written with the bytes swapped to the file's R, G, B, A order. A libpng error jumps back here
// and the write answers 0 with the output unchanged.
#include <png.h>

#include <csetjmp>
#include <vector>

#include "gool/argb.h"
#include "gool/bitmap.h"
#include "gool/image_writer.h"

namespace gool {

namespace {

// libpng calls back with each piece of the file; the pieces gather in a buffer of our own so that
// a failure half-way leaves the caller's array untouched.
void append_piece(png_structp png, png_bytep data, png_size_t length) {
  auto* buffer = static_cast<std::vector<tool::byte>*>(png_get_io_ptr(png));
  buffer->insert(buffer->end(), data, data + length);
}
void flush_nothing(png_structp) {}

// Everything with a destructor lives outside the function that calls setjmp.
bool encode(const pixel_view_t& view, std::vector<png_bytep>& rows, std::vector<tool::byte>& file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &file, append_piece, flush_nothing);
  png_set_IHDR(png, info, png_uint_32(view.width), png_uint_32(view.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

size_t png_writer::write(image& picture, int /*quality*/) {
  if (!picture.is_valid()) return 0;
  tool::handle<bitmap> b = picture.to_bitmap(nullptr, picture.size());
  if (!b || !b->is_valid()) return 0;
  pixel_view_t view = b->pixel_view();
  if (!view.pixels || view.width <= 0 || view.height <= 0) return 0;
  size_t count = size_t(view.width) * size_t(view.height);
  std::vector<uint32_t> straight(count);
  for (size_t i = 0; i < count; ++i) straight[i] = unpremultiply(view.pixels[i]);
  // The words hold B, G, R, A from the lowest byte up, which is their order in memory here.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are B, G, R, A in memory");
  std::vector<png_bytep> rows(size_t(view.height));
  for (int y = 0; y < view.height; ++y)
    rows[size_t(y)] = reinterpret_cast<png_bytep>(straight.data() + size_t(y) * size_t(view.width));
  std::vector<tool::byte> file;
  if (!encode(view, rows, file)) return 0;
  out.append(file.data(), file.size());
  return out.size();
}

}  // namespace gool
