// Drawing one 22-character run of text on a 1024 × 768 surface through the engine's glyph-run
// drawing (application, surface, render target) against cairo_show_glyphs of the same glyphs in
// the same cairo face, placed the same. The ratio benchmark prints the engine's time over cairo's
// (the goal is at most 1.5).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/alternating_ratio.h"
#include "gool/d2d/application.h"
#include "gool/d2d/drawable_run.h"
#include "gool/d2d/font.h"
#include "gool/d2d/graphics.h"
#include "gool/d2d/shape_run.h"
#include "html/layout/text_flow.h"

namespace {

constexpr int width = 1024, height = 768;
constexpr float origin_x = 40, origin_y = 400;

d2d::application& app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return *a;
}

// The run, shaped once.
struct shaped {
  tool::handle<html::tflow::text_flow> flow{new html::tflow::text_flow()};
  html::tflow::glyph_run run;
  shaped() {
    const std::u16string text = u"Twenty-two characters!";
    run.font = app().create_font(u"DejaVu Sans", 16, 400, false, false);
    flow->text.append(text.data(), text.size());
    d2d::run_shape r;
    r.length = text.size();
    r.script = 25;  // Latin
    if (auto* f = dynamic_cast<d2d::font*>(run.font.ptr()))
      run.glyph_count = int32_t(d2d::shape_glyphs(*f, r, 0, *flow));
  }
};

struct engine_text {
  shaped s;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  tool::handle<d2d::graphics> g = d2d::dx_surface_graphics::create(surface);
  ~engine_text() {
    g = nullptr;
    cairo_surface_destroy(surface);
  }
  void draw() { app().draw_glyph_run(nullptr, g, s.flow, s.run, {origin_x, origin_y}, 0xFF202020u, nullptr); }
};

struct cairo_text {
  shaped s;
  d2d::drawable_run d;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  std::vector<cairo_glyph_t> glyphs;
  cairo_text() {
    if (!d.make(app(), *s.flow, s.run)) return;
    std::vector<pal::gfx2d::point_2f> at = pal::gfx2d::glyph_positions(d.run);
    for (uint32_t i = 0; i < d.run.count; ++i)
      glyphs.push_back({d.run.indices[i], origin_x + at[i].x, origin_y + at[i].y});
    cairo_set_font_face(cr, d.face->cairo_face());
    cairo_set_font_size(cr, d.run.em_size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
  }
  ~cairo_text() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void draw() {
    cairo_set_source_rgb(cr, 0x20 / 255.0, 0x20 / 255.0, 0x20 / 255.0);
    cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  }
};

// The engine's time over cairo's for the same run; the goal is at most 1.5.
const bool registered =
    bench_ratio::register_pair<engine_text, cairo_text>("BM_engine_glyph_run", "BM_cairo_show_glyphs", 400, benchmark::kMicrosecond);

}  // namespace
