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

using surface_scene::height;
using surface_scene::width;

struct engine_scene {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* dc = cairo_create(surface);
  tool::handle<gdi::graphics> g = gdi::graphics::from_hdc(dc);
  surface_scene::engine_drawing scene;

  ~engine_scene() {
    g = nullptr;
    cairo_destroy(dc);
    cairo_surface_destroy(surface);
  }
  void draw() { scene.draw(g); }
};

// The GDI+ surface's time over cairo's for the same scene; the goal is at most 1.3.
const bool registered = bench_ratio::register_pair<engine_scene, surface_scene::cairo_scene>(
    "BM_gdi_surface", "BM_raw_cairo", 20, benchmark::kMillisecond);

}  // namespace
