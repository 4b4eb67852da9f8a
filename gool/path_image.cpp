// Path images: building the path per application and box, the natural size, and fitted drawing.
#include "gool/path_image.h"


#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/vector_image.h"

namespace gool {

namespace {

application* no_default_application() { return nullptr; }

}  // namespace

application* (*path_image::default_application)() = no_default_application;

const void* path_image::tag() {
  static const char t = 0;
  return &t;
}

path* path_image::path_for(application* app, geom::point_t<int> for_box) {
  if (built && relative && !(for_box == box)) built = nullptr;
  box = for_box;
  if (!app) app = default_application();
  if (built && built_for.ptr() == app) return built;
  if (!app) return nullptr;
  tool::handle<path> fresh = app->create_path();
  if (!fresh) return nullptr;
  built = fresh;
  built_for = app;
  relative = built->from_svg_data(data.view(), float(box.x), float(box.y));
  return built;
}

pointf path_image::natural_size(path& p) const {
  if (relative) return {10, 10};
  rectf b = p.bounds();
  return {b.right - b.left + 1, b.bottom - b.top + 1};
}

geom::point_t<int> path_image::size() const {
  // Sizing builds the path the way drawing does; the cache is not part of the image's value.
  auto* self = const_cast<path_image*>(this);
  path* p = self->path_for(nullptr, {0, 0});
  if (!p) return {};
  pointf s = natural_size(*p);
  return {int(s.x), int(s.y)};
}

void path_image::draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int>,
                      uint8_t opacity) {
  // The element being painted styles the image; without one it takes the plain style.
  if (g.painted_style)
    draw_styled(g, destination, opacity, *g.painted_style);
  else
    draw_styled(g, destination, opacity, plain_vector_style());
}

void path_image::draw_pixels(graphics& g, geom::rect_t<int> d, geom::rect_t<int> source,
                             uint8_t opacity) {
  draw(g, geom::rect_t<float>(float(d.left), float(d.top), float(d.right), float(d.bottom)),
       source, opacity);
}

void path_image::draw_styled(graphics& g, geom::rect_t<float> d, uint8_t opacity,
                             const vector_style& style) {
  const float e = d.right - d.left + 1, f = d.bottom - d.top + 1;
  path* p = path_for(g.application(), {int(e), int(f)});
  if (!p) return;
  const pointf natural = natural_size(*p);
  const float h = natural.x, gh = natural.y;
  const int depth = g.save();
  g.translate({d.left, d.top});
  if (e > 0 && f > 0 && h > 0 && gh > 0) {
    if (relative) {
      draw_vector_image(g, style, {e, f}, false, opacity, 1.0f);
    } else {
      // The bounds plus half a stroke on each side fill the destination.
      const float u = draw_vector_image(g, style, {e, f}, false, opacity, h / e);
      const rectf b = p->bounds();
      g.scale({e / (h + u), f / (gh + u)}, {0, 0});
      g.translate({u / 2 - b.left, u / 2 - b.top});
    }
    g.draw_path(p, true, true);
  }
  g.restore_to(depth);
}

tool::handle<bitmap> path_image::to_bitmap(const void*, geom::point_t<int>) { return nullptr; }

void path_image::drop_caches() {
  built = nullptr;
  built_for = nullptr;
  image::drop_caches();
}

}  // namespace gool
