// How an image puts itself on a surface: raster pictures come back to the surface's
// render_image; expanded drawing goes to the surface's nine-part drawing.
#include "gool/expansion.h"
#include "gool/graphics.h"
#include "gool/image.h"

namespace gool {

void image::draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source,
                 uint8_t opacity) {
  if (destination.right < destination.left || destination.bottom < destination.top ||
      source.empty())
    return;
  g.render_image(this, destination, source, opacity);
}

void image::draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source,
                        uint8_t opacity) {
  if (destination.empty() || source.empty()) return;
  draw(g,
       geom::rect_t<float>(float(destination.left), float(destination.top),
                           float(destination.right), float(destination.bottom)),
       source, opacity);
}

void image::draw_expanded(graphics& g, geom::rect_t<int> area, const expansion_params& params,
                          geom::rect_t<int> source) {
  g.draw_image_expanded(this, area, params, source);
}

}  // namespace gool
