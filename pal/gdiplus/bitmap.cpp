// GDI+-style bitmaps over cairo image surfaces.
#include "pal/gdiplus/bitmap.h"

#include <cstring>

namespace pal::gdiplus {

namespace {

cairo_format_t cairo_format_of(pixel_format f) {
  return f == pixel_format::rgb32 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
}

bool known(pixel_format f) { return f == pixel_format::rgb32 || f == pixel_format::pargb32; }

}  // namespace

bitmap::~bitmap() {
  if (surf) cairo_surface_destroy(surf);
}

tool::handle<bitmap> bitmap::create(int w, int h, pixel_format f) {
  if (w < 1 || h < 1 || w > max_side || h > max_side || int64_t(w) * h > max_pixels || !known(f))
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(cairo_format_of(f), w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  tool::handle<bitmap> b(new bitmap());
  b->surf = s;
  b->w = w;
  b->h = h;
  b->fmt = f;
  return b;
}

tool::handle<bitmap> bitmap::from_scan0(int w, int h, int stride, pixel_format f, void* scan0) {
  if (w < 1 || h < 1 || w > max_side || h > max_side || !known(f) || !scan0 || stride < w * 4 ||
      stride % 4 != 0)
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(scan0),
                                                           cairo_format_of(f), w, h, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  tool::handle<bitmap> b(new bitmap());
  b->surf = s;
  b->w = w;
  b->h = h;
  b->fmt = f;
  return b;
}

status bitmap::lock_bits(const rect_i* area, uint32_t mode, pixel_format f, bitmap_data& out) {
  const rect_i r = area ? *area : rect_i{0, 0, w, h};
  if (locked || !known(f) || r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1 ||
      r.x > w - r.width || r.y > h - r.height)
    return last = status::invalid_parameter;
  cairo_surface_flush(surf);
  out.width = r.width;
  out.height = r.height;
  out.stride = r.width * 4;
  out.format = f;
  out.area = r;
  out.mode = mode;
  out.buffer.assign(size_t(r.width) * size_t(r.height), 0);
  const uint8_t* data = cairo_image_surface_get_data(surf);
  const int stride = cairo_image_surface_get_stride(surf);
  // RGB pixels have no alpha: they read as opaque whatever the spare byte holds.
  const bool opaque = fmt == pixel_format::rgb32 || f == pixel_format::rgb32;
  for (int y = 0; y < r.height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(r.y + y) * stride) + r.x;
    uint32_t* dst = out.buffer.data() + size_t(y) * r.width;
    if (opaque)
      for (int x = 0; x < r.width; ++x) dst[x] = row[x] | 0xFF000000u;
    else
      std::memcpy(dst, row, size_t(r.width) * 4);
  }
  out.scan0 = out.buffer.data();
  locked = true;
  return last = status::ok;
}

status bitmap::unlock_bits(bitmap_data& d) {
  if (!locked) return last = status::wrong_state;
  locked = false;
  if (d.mode & lock_write) {
    uint8_t* data = cairo_image_surface_get_data(surf);
    const int stride = cairo_image_surface_get_stride(surf);
    const rect_i r = d.area;
    for (int y = 0; y < r.height; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(r.y + y) * stride) + r.x;
      const uint32_t* src = d.buffer.data() + size_t(y) * r.width;
      if (d.format == pixel_format::rgb32 || fmt == pixel_format::rgb32)
        for (int x = 0; x < r.width; ++x) row[x] = src[x] | 0xFF000000u;
      else
        std::memcpy(row, src, size_t(r.width) * 4);
    }
    cairo_surface_mark_dirty(surf);
  }
  d.buffer.clear();
  d.scan0 = nullptr;
  return last = status::ok;
}

}  // namespace pal::gdiplus
