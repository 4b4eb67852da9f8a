// GdkPixbuf rows (straight R, G, B[, A] bytes) into premultiplied words.
#include "pal/pixbuf_pixels.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace pal {

bool premultiplied_pixels(GdkPixbuf* pb, decoded_picture& out) {
  if (!pb) return false;
  int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
  int channels = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
  if (gdk_pixbuf_get_bits_per_sample(pb) != 8 || (channels != 3 && channels != 4) || w <= 0 || h <= 0) return false;
  bool alpha = gdk_pixbuf_get_has_alpha(pb);
  const guchar* px = gdk_pixbuf_read_pixels(pb);
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const guchar* s = px + size_t(y) * size_t(stride);
    for (int x = 0; x < w; ++x, s += channels) {
      uint32_t a = alpha ? s[3] : 255;
      out.pixels[size_t(y) * size_t(w) + size_t(x)] =
          a << 24 | (s[0] * a / 255) << 16 | (s[1] * a / 255) << 8 | (s[2] * a / 255);
    }
  }
  return true;
}

}  // namespace pal
