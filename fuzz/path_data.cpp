// Fuzz target: "path:" data read into the backend path for a small box, measured, hit-tested,
// combined with itself, and drawn filled and stroked (also as a path image) into a small bitmap
// surface.
#include <cstddef>
#include <cstdint>

#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "gool/d2d/graphics.h"
#include "gool/d2d/path.h"
#include "gool/path_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  static tool::handle<d2d::application> app = d2d::create_application();
  const tool::chars text(reinterpret_cast<const char*>(data), size);
  tool::handle<gool::bitmap> target(new gool::bitmap({64, 48}, true));
  tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(target, 0xFFFFFFFF, true);
  if (!g) return 0;
  tool::handle<gool::path> p = g->create_path();
  p->from_svg_data(text, 64, 48);
  p->bounds();
  p->contains({10, 10});
  if (tool::handle<gool::path> both = p->combine(gool::path::combine_xor, p)) g->fill_path(0xFF00FF00, both);
  g->set_fill_color(0xFF3366CC);
  g->set_stroke_color(0xFF000000);
  g->set_stroke_width(1.5f);
  g->draw_path(p, true, true);
  tool::handle<gool::path_image> img = new gool::path_image(text);
  img->draw(*g, gool::rectf(2, 2, 61, 45), gool::rect(), 255);
  return 0;
}
