// One scene (fills, rounded rectangles, dashed strokes, linear and radial gradients, scaled and
// tiled images) on a 1024 × 768 target, drawn through the engine's surface and through cairo
// directly as a careful cairo user writes it (patterns made once). The ratio benchmark prints the
// surface's time over cairo's.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "bench/alternating_ratio.h"
#include "bench/surface_scene.h"
#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/d2d/graphics.h"

namespace {

using surface_scene::height;
using surface_scene::width;

struct engine_scene {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  tool::handle<d2d::graphics> g = d2d::dx_surface_graphics::create(surface);
  surface_scene::engine_drawing scene;

  ~engine_scene() {
    g = nullptr;
    cairo_surface_destroy(surface);
  }
  void draw() { scene.draw(g); }
};

// The surface's time over cairo's for the same scene; the goal is at most 1.2.
const bool registered =
    bench_ratio::register_pair<engine_scene, surface_scene::cairo_scene>("BM_engine_surface", "BM_raw_cairo", 20, benchmark::kMillisecond);

}  // namespace
