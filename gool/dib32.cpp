// DIB sections and bitmaps made from them or from a platform bitmap object.
#include "gool/dib32.h"

#include "gool/bitmap.h"

namespace gool {

dib32::dib32(geom::point_t<int> size) : section(size.x, size.y) {}

tool::handle<bitmap> bitmap::bitmap_from_dib(dib32& dib, bool alpha) {
  tool::handle<bitmap> b(new bitmap({dib.width(), dib.height()}, alpha, false, true));
  if (!b->pixels() || !dib.platform_section().read_rows(b->pixels())) return b;
  b->premultiply();
  return b;
}

tool::handle<bitmap> bitmap::from_hbitmap(const pal::bitmap_object& source, bool alpha) {
  int w = source.width(), h = source.height();
  tool::handle<bitmap> b(new bitmap({w, h}, alpha, true));
  argb* p = b->pixels();
  if (!p || !source.read_rows(p)) return b;
  if (!alpha) b->premultiply();  // without alpha: every alpha byte 255; with it, taken as is
  return b;
}

}  // namespace gool
