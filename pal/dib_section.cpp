// DIB sections over owned memory; the context is a cairo image surface sharing the pixels.
#include "pal/dib_section.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>

namespace pal {

dib_section::dib_section(int width, int height) {
  if (width < 1 || height < 1 || width > max_side || height > max_side) return;
  size_t bytes = size_t(width) * 4 * size_t(height);
  mem = static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (!mem) return;
  w = width;
  h = height;
}

dib_section::~dib_section() {
  // The context lets go of the surface before the memory under it is freed.
  if (cr) cairo_destroy(cr);
  if (surface) {
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
  }
  std::free(mem);
}

bool dib_section::read_rows(uint32_t* out) const {
  if (!mem) return false;
  if (surface) cairo_surface_flush(surface);
  std::memcpy(out, mem, size_t(w) * 4 * size_t(h));
  return true;
}

cairo_t* dib_section::context() {
  if (cr || !mem) return cr;
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w) != stride()) return nullptr;
  surface = cairo_image_surface_create_for_data(mem, CAIRO_FORMAT_ARGB32, w, h, stride());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    surface = nullptr;
    return nullptr;
  }
  cr = cairo_create(surface);
  return cr;
}

}  // namespace pal
