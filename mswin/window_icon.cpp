// mswin::window's icon: the picture scaled to a 48 x 48 small icon and a 256 x 256 big icon, set
// on the window through WM_SETICON; no picture clears both.
#include <algorithm>

#include "gool/bitmap.h"
#include "gool/image.h"
#include "mswin/window.h"
#include "pal/window/icons.h"
#include "pal/window/messages.h"

namespace mswin {

namespace {

// The bitmap's premultiplied pixels averaged over the source area each target pixel covers.
pal::pixel_image scaled_picture(gool::bitmap& b, int size) {
  pal::pixel_image out;
  gool::geom::point_t<int> from = b.size();
  const gool::argb* src = b.pixels();
  if (!src || from.x < 1 || from.y < 1) return out;
  out.width = out.height = size;
  out.pixels.resize(size_t(size) * size_t(size));
  for (int y = 0; y < size; ++y) {
    int y0 = int(int64_t(y) * from.y / size), y1 = std::max(y0 + 1, int(int64_t(y + 1) * from.y / size));
    for (int x = 0; x < size; ++x) {
      int x0 = int(int64_t(x) * from.x / size), x1 = std::max(x0 + 1, int(int64_t(x + 1) * from.x / size));
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          gool::argb p = src[size_t(sy) * size_t(from.x) + size_t(sx)];
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
        }
      uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
      uint32_t p = 0;
      for (int c = 0; c < 4; ++c) p |= uint32_t((sum[c] + n / 2) / n) << (8 * c);
      out.pixels[size_t(y) * size_t(size) + size_t(x)] = p;
    }
  }
  return out;
}

}  // namespace

void window::set_icon(gool::image* icon) {
  window_icon = icon;
  pal::window_handle h = hwnd();
  if (!h) return;
  if (!icon) {
    pal::send_message(h, pal::WM_SETICON, pal::ICON_BIG, 0);
    pal::send_message(h, pal::WM_SETICON, pal::ICON_SMALL, 0);
    return;
  }
  const struct {
    uintptr_t kind;
    int size;
  } icons[] = {{pal::ICON_SMALL, 48}, {pal::ICON_BIG, 256}};
  for (const auto& i : icons) {
    tool::handle<gool::bitmap> b = icon->to_bitmap(this, {i.size, i.size});
    if (!b || !b->is_valid()) continue;
    pal::pixel_image picture = scaled_picture(*b, i.size);
    if (!picture.pixels.empty())
      pal::send_message(h, pal::WM_SETICON, i.kind, intptr_t(reinterpret_cast<uintptr_t>(&picture)));
  }
}

}  // namespace mswin
