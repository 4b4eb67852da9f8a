// The drawing benchmarks' scene through the GDI+ backend's surface over a device context (the
// window surface, quality 255) against the same scene through cairo directly. The ratio
// benchmark prints the surface's time over cairo's.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "bench/alternating_ratio.h"
#include "bench/surface_scene.h"
#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/gdi/graphics.h"

namespace {

using surface_scene::colour;
using surface_scene::height;
using surface_scene::picture;
using surface_scene::width;

struct engine_scene {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* dc = cairo_create(surface);
  tool::handle<gdi::graphics> g = gdi::graphics::from_hdc(dc);
  tool::handle<gool::bitmap> image = picture(64, 64);
  gool::linear_brush linear;
  gool::radial_brush radial;

  engine_scene() {
    linear.start = {0, 0};
    linear.end = {200, 0};
    linear.add_stop(0xFFFF0000, 0);
    linear.add_stop(0xFF0000FF, 1);
    radial.center = {100, 100};
    radial.radii = {100, 60};
    radial.add_stop(0xFFFFFFFF, 0);
    radial.add_stop(0xFF008000, 1);
  }
  ~engine_scene() {
    g = nullptr;
    cairo_destroy(dc);
    cairo_surface_destroy(surface);
  }

  void draw() {
    for (int i = 0; i < 50; ++i)
      g->fill_rect(colour(i), {(i * 37) % 900, (i * 53) % 700, (i * 37) % 900 + 99, (i * 53) % 700 + 59});
    for (int i = 0; i < 20; ++i)
      g->fill_rounded_rect(colour(i + 50), {(i * 41) % 900, (i * 29) % 700, (i * 41) % 900 + 119, (i * 29) % 700 + 59},
                           {10, 10});
    g->set_stroke_color(0xFF202020);
    g->set_stroke_width(3);
    g->set_dash_style(1);
    for (int i = 0; i < 20; ++i) g->draw_line({10, float(20 + i * 35)}, {1000, float(40 + i * 35)});
    for (int i = 0; i < 10; ++i) {
      g->fill_rect_gradient(linear, {i * 90, 100, i * 90 + 199, 199});
      g->fill_rect_gradient(radial, {i * 90, 300, i * 90 + 199, 499});
    }
    for (int i = 0; i < 10; ++i) g->draw_image_in_int(image, {i * 100, 550, i * 100 + 127, 677}, 255);
    gool::point origin;
    g->draw_image_tiled(image, {0, 0, 511, 255}, {0, 0, 63, 63}, origin, {});
  }
};

// The GDI+ surface's time over cairo's for the same scene; the goal is at most 1.3.
const bool registered = bench_ratio::register_pair<engine_scene, surface_scene::cairo_scene>(
    "BM_gdi_surface", "BM_raw_cairo", 20, benchmark::kMillisecond);

}  // namespace
