// Bitmaps to and from what the window layer hands around: cursor values (straight alpha, as the
// toolkit's pictures hold them), clipboard sections of premultiplied pixels, and the system arrow.
#include <algorithm>
#include <cstring>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/cur_reader.h"
#include "gool/engine_archive.h"
#include "gool/graphics.h"
#include "gool/path_image.h"
#include "pal/cursor.h"
#include "pal/dib_section.h"
#include "pal/display.h"

namespace gool {

namespace {
// The desktop theme's "default" cursor where there is a theme (null when it has no picture of
// it), else the built-in "arrow.cur".
tool::handle<bitmap> builtin_arrow(geom::point_t<int>& hot) {
  pal::display_driver& d = pal::display();
  if (!d.has_cursor_theme()) return read_cur(html::engine_archive_item(u"arrow.cur"), hot);
  pal::cursor_value v;
  if (!d.theme_cursor("default", v) || v.width < 1 || v.height < 1 ||
      v.pixels.size() != size_t(v.width) * size_t(v.height))
    return nullptr;
  tool::handle<bitmap> b(new bitmap({v.width, v.height}, true));
  argb* p = b->pixels();
  for (size_t i = 0; i < v.pixels.size(); ++i) p[i] = premultiply(v.pixels[i]);
  hot = {v.hot_x, v.hot_y};
  return b;
}
}  // namespace

bitmap::arrow_cursor_driver bitmap::arrow_driver = builtin_arrow;

pal::cursor_value bitmap::create_hicon(geom::point_t<int> hot_spot) {
  pal::cursor_value v;
  v.width = width;
  v.height = height;
  v.hot_x = hot_spot.x;
  v.hot_y = hot_spot.y;
  const argb* p = pixels();
  size_t n = std::min(pixel_total(), pixel_count());
  v.pixels.resize(n);
  for (size_t i = 0; i < n; ++i) v.pixels[i] = unpremultiply(p[i]);
  return v;
}

std::unique_ptr<pal::dib_section> bitmap::to_clipboard_dib(image& picture) {
  tool::handle<bitmap> b;
  if (picture.is_bitmap() && static_cast<bitmap&>(picture).pixel_count() != 0) {
    b = &static_cast<bitmap&>(picture);
  } else {
    b = new bitmap(picture.size(), true, true);
    application* app = path_image::default_application();
    if (tool::handle<graphics> g = app ? app->create_bitmap_bits_graphics(b.ptr(), 0xFF000000u, true)
                                       : nullptr)
      g->draw_image_at(&picture, pointf{0, 0}, 255);
  }
  auto dib = std::make_unique<pal::dib_section>(b->width, b->height);
  if (!dib->bits()) return nullptr;
  size_t n = std::min(size_t(dib->width()) * size_t(dib->height()), b->pixel_count());
  if (n) std::memcpy(dib->bits(), b->pixels(), n * sizeof(argb));
  return dib;
}

tool::handle<bitmap> bitmap::from_arrow_cursor(geom::point_t<int>& hot_spot) {
  return arrow_driver ? arrow_driver(hot_spot) : nullptr;
}

}  // namespace gool
