// 20,000 small primitives on a 1024 × 768 target — 10,000 filled 6 × 6 rectangles, 5,000
// one-pixel lines and 5,000 small filled triangles, each in its own colour — through the
// engine's surface (gool::graphics) and through cairo directly with the same pixels. The ratio
// benchmark prints the surface's time over cairo's (the goal is at most 1.2).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>

#include "bench/alternating_ratio.h"
#include "gool/d2d/graphics.h"

namespace {

constexpr int width = 1024, height = 768;

uint32_t colour(int i) { return 0xFF000000u | uint32_t(i * 2654435761u >> 8); }
int px(int i) { return (i * 37) % (width - 12); }
int py(int i) { return (i * 53) % (height - 12); }

struct engine_scene {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  tool::handle<d2d::graphics> g = d2d::dx_surface_graphics::create(surface);
  ~engine_scene() {
    g = nullptr;
    cairo_surface_destroy(surface);
  }
  void draw() {
    for (int i = 0; i < 10000; ++i) g->fill_rect(colour(i), {px(i), py(i), px(i) + 5, py(i) + 5});
    for (int i = 0; i < 5000; ++i)
      g->draw_line_colored({px(i), py(i) + 3}, {px(i) + 10, py(i) + 8}, colour(i + 7), 1);
    for (int i = 0; i < 5000; ++i) {
      const gool::pointf t[3] = {{float(px(i)), float(py(i))},
                                 {float(px(i) + 8), float(py(i) + 2)},
                                 {float(px(i) + 3), float(py(i) + 9)}};
      g->set_fill_color(colour(i + 13));
      g->polygon(tool::slice<gool::pointf>(t, 3), false, true);
    }
  }
};

struct cairo_scene {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  ~cairo_scene() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void rgb(uint32_t c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, 1);
  }
  void draw() {
    for (int i = 0; i < 10000; ++i) {
      rgb(colour(i));
      cairo_rectangle(cr, px(i), py(i), 6, 6);
      cairo_fill(cr);
    }
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 5000; ++i) {
      rgb(colour(i + 7));
      cairo_move_to(cr, px(i), py(i) + 3);
      cairo_line_to(cr, px(i) + 10, py(i) + 8);
      cairo_stroke(cr);
    }
    for (int i = 0; i < 5000; ++i) {
      rgb(colour(i + 13));
      cairo_move_to(cr, px(i), py(i));
      cairo_line_to(cr, px(i) + 8, py(i) + 2);
      cairo_line_to(cr, px(i) + 3, py(i) + 9);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
  }
};

// The surface's time over cairo's; the goal is at most 1.2.
const bool registered = bench_ratio::register_pair<engine_scene, cairo_scene>("BM_engine_small_primitives",
                                                                              "BM_cairo_small_primitives", 2, benchmark::kMillisecond);

}  // namespace
