// The images a drag shows for move, copy and no drop: the dragged picture, faded, held where the
// pointer took it, with the system arrow over it and the copy or no-drop sign beside the arrow.
#include <algorithm>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/image_limits.h"
#include "mswin/window.h"
#include "tool/async/request.h"

namespace mswin {

namespace {

using point = gool::geom::point_t<int>;

// The dragged picture's opacity on the canvases.
constexpr uint8_t drag_image_opacity = 96;

}  // namespace

tool::handle<gool::image> window::load_sign_image(tool::chars url) {
  tool::handle<html::request> rq(new html::request(url, html::DATA_IMAGE));
  if (!request_data(rq, true) || rq->succeeded != 1 || rq->data.is_empty()) return nullptr;
  return gool::image::create_from_bytes(rq->data.as_slice(), url);
}

void window::make_drag_images(gool::image* img, point& hot_spot, tool::handle<gool::image>& move,
                              tool::handle<gool::image>& copy, tool::handle<gool::image>& no_drop) {
  point arrow_hot{0, 0};
  tool::handle<gool::bitmap> arrow = img ? gool::bitmap::from_arrow_cursor(arrow_hot) : nullptr;
  gool::application* app = graphics_application();
  const point image_size = img ? img->size() : point{0, 0};
  if (!arrow || !app || image_size.x < 1 || image_size.y < 1) {
    html::view::make_drag_images(img, hot_spot, move, copy, no_drop);
    return;
  }
  // Pointer-relative places: the picture at (-x, -y), the arrow at (-cx, -cy); the canvas holds
  // both and the pointer's own pixel.
  const point image_at{-hot_spot.x, -hot_spot.y};
  const point arrow_at{-arrow_hot.x, -arrow_hot.y};
  const point arrow_size = arrow->size();
  const point origin{std::min({image_at.x, arrow_at.x, 0}), std::min({image_at.y, arrow_at.y, 0})};
  const point end{std::max({image_at.x + image_size.x, arrow_at.x + arrow_size.x, 1}),
                  std::max({image_at.y + image_size.y, arrow_at.y + arrow_size.y, 1})};
  const point canvas{end.x - origin.x, end.y - origin.y};
  if (uint64_t(canvas.x) * uint64_t(canvas.y) > gool::image_pixel_limit()) {
    html::view::make_drag_images(img, hot_spot, move, copy, no_drop);
    return;
  }
  const point arrow_corner{arrow_at.x - origin.x, arrow_at.y - origin.y};
  const point sign_at{arrow_corner.x + arrow_size.x / 2, arrow_corner.y + arrow_size.y / 2};

  tool::handle<gool::image>* outputs[] = {&move, &copy, &no_drop};
  const char* signs[] = {nullptr, "velkin:icon-copy-sign.png", "velkin:icon-none-sign.png"};
  for (int i = 0; i < 3; ++i) {
    tool::handle<gool::image> sign = signs[i] ? load_sign_image(tool::chars(signs[i])) : nullptr;
    // Premultiplied like every bitmap: the cursor made of it converts to straight alpha.
    tool::handle<gool::bitmap> b(new gool::bitmap(canvas, true));
    if (tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(b.ptr(), 0u, true)) {
      g->draw_image_at_int(img, {image_at.x - origin.x, image_at.y - origin.y}, drag_image_opacity);
      g->draw_image_at_int(arrow.ptr(), arrow_corner, 255);
      if (sign) g->draw_image_at_int(sign.ptr(), sign_at, 255);
    }
    b->bump_generation();
    *outputs[i] = b.ptr();
  }
  hot_spot = {-origin.x, -origin.y};
}

}  // namespace mswin
