// B, G, R, A words into GdkPixbufs.
#include "pal/window/gtk_pixbuf.h"

#include <algorithm>
#include <cstddef>

namespace pal::window_detail {

uint32_t straight_word(uint32_t p) {
  const uint32_t a = p >> 24;
  if (!a) return 0;
  auto up = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return a << 24 | up((p >> 16) & 0xFF) << 16 | up((p >> 8) & 0xFF) << 8 | up(p & 0xFF);
}

GdkPixbuf* pixbuf_of_words(int width, int height, const uint32_t* words, bool premultiplied) {
  if (width < 1 || height < 1 || !words) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  if (!pixbuf) return nullptr;
  guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t p = words[size_t(y) * size_t(width) + size_t(x)];
      if (premultiplied) p = straight_word(p);
      guchar* out = rows + size_t(y) * size_t(stride) + size_t(x) * 4;
      out[0] = guchar(p >> 16);
      out[1] = guchar(p >> 8);
      out[2] = guchar(p);
      out[3] = guchar(p >> 24);
    }
  return pixbuf;
}

}  // namespace pal::window_detail
