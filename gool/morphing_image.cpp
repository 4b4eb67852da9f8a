// The cross-fade of a morphing image: opacities split by the progress, the tiled drawing of both
// images, the size of the larger.
#include "gool/morphing_image.h"

#include <algorithm>

namespace gool {

morphing_image::morphing_image(image* from_image, image* to_image, float start_progress)
    : from(from_image), to(to_image), progress(start_progress) {}

morphing_image::~morphing_image() {
  to = nullptr;
  from = nullptr;
}

const void* morphing_image::tag() {
  static const char t = 0;
  return &t;
}

morphing_image::opacities morphing_image::split(float p, uint8_t o) {
  if (!(p >= 0)) p = 0;  // below 0, and no number at all
  if (p > 1) p = 1;
  int d = int(p * 255.0f);
  return {uint8_t((255 - d) * o / 255), uint8_t(d * o / 255)};
}

void morphing_image::draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source,
                          uint8_t opacity) {
  opacities o = split(progress, opacity);
  // Held for the draw: drawing may run code that replaces the fields.
  tool::handle<image> a = from, b = to;
  if (a) a->draw(g, destination, source, o.from);
  if (b) b->draw(g, destination, source, o.to);
}

void morphing_image::draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source,
                                 uint8_t opacity) {
  draw(g,
       geom::rect_t<float>(float(destination.left), float(destination.top), float(destination.right),
                           float(destination.bottom)),
       source, opacity);
}

void morphing_image::draw_expanded(graphics& g, geom::rect_t<int> area, const expansion_params& params,
                                   geom::rect_t<int> source) {
  tool::handle<image> a = from, b = to;
  if (a) a->draw_expanded(g, area, params, source);
  if (b) b->draw_expanded(g, area, params, source);
}

geom::point_t<int> morphing_image::size() const {
  geom::point_t<int> a = from ? from->size() : geom::point_t<int>(), b = to ? to->size() : geom::point_t<int>();
  return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

void morphing_image::drop_caches() {
  image::drop_caches();
  if (from) from->drop_caches();
  if (to) to->drop_caches();
}

}  // namespace gool
