// SVG rendering against librsvg: a generated picture of 2,000 elements (paths, shapes, gradients,
// groups with transforms) rendered into 1024 × 768 bitmaps. Rows: rendering the parsed picture
// again at a new size (goal: at most 1.0x librsvg's time, the "ratio" counter), and from bytes
// (parse and render, reported).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/alternating_ratio.h"
#include "gool/d2d/application.h"
#include "gool/image.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/tags.h"
#include "html/svg/svg_image.h"
#include "html/view/view.h"

namespace {

// The picture: gradients in defs, then groups of shapes and paths under transforms.
std::string generated_svg() {
  uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(n));
  };
  std::string s = "<svg xmlns='http://www.w3.org/2000/svg' width='1024' height='768' viewBox='0 0 1024 768'><defs>";
  for (int i = 0; i < 8; ++i) {
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "<linearGradient id='l%d' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='#%06x'/>"
                  "<stop offset='1' stop-color='#%06x'/></linearGradient>"
                  "<radialGradient id='r%d'><stop offset='0' stop-color='#%06x'/><stop offset='1' stop-color='#%06x'/>"
                  "</radialGradient>",
                  i, next(0xFFFFFF), next(0xFFFFFF), i, next(0xFFFFFF), next(0xFFFFFF));
    s += buf;
  }
  s += "</defs>";
  int elements = 0;
  while (elements < 2000) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "<g transform='translate(%d %d) rotate(%d)'>", next(1024), next(768), next(360));
    s += buf;
    ++elements;
    for (int k = 0; k < 9 && elements < 2000; ++k, ++elements) {
      char shape[400];
      int kind = next(5);
      std::string fill = next(3) == 0 ? "url(#l" + std::to_string(next(8)) + ")"
                         : next(2) == 0 ? "url(#r" + std::to_string(next(8)) + ")"
                                        : "#" + std::to_string(100000 + next(800000));
      if (kind == 0)
        std::snprintf(shape, sizeof shape, "<rect x='%d' y='%d' width='%d' height='%d' rx='%d' fill='%s'/>", next(100) - 50,
                      next(100) - 50, 10 + next(60), 10 + next(60), next(8), fill.c_str());
      else if (kind == 1)
        std::snprintf(shape, sizeof shape, "<circle cx='%d' cy='%d' r='%d' fill='%s' stroke='#000' stroke-width='2'/>",
                      next(100) - 50, next(100) - 50, 5 + next(30), fill.c_str());
      else if (kind == 2)
        std::snprintf(shape, sizeof shape, "<ellipse cx='%d' cy='%d' rx='%d' ry='%d' fill='%s' opacity='0.7'/>", next(100) - 50,
                      next(100) - 50, 5 + next(40), 5 + next(20), fill.c_str());
      else if (kind == 3)
        std::snprintf(shape, sizeof shape,
                      "<path d='M%d %d C%d %d %d %d %d %d S%d %d %d %d Z' fill='%s' stroke='#333' stroke-width='1.5'/>",
                      next(60), next(60), next(80), next(80), next(80), next(80), next(80), next(80), next(80), next(80),
                      next(80), next(80), fill.c_str());
      else
        std::snprintf(shape, sizeof shape, "<polygon points='%d,%d %d,%d %d,%d %d,%d' fill='%s'/>", next(60), next(60), next(60),
                      next(60), next(60), next(60), next(60), next(60), fill.c_str());
      s += shape;
    }
    s += "</g>";
  }
  return s + "</svg>";
}

const std::string& picture() {
  static const std::string s = generated_svg();
  return s;
}

tool::bytes picture_bytes() { return tool::bytes(reinterpret_cast<const tool::byte*>(picture().data()), picture().size()); }

// The sizes drawn in turn: 16 of them, so the engine's ring of 8 renderings never answers.
gool::geom::point_t<int> size_at(int i) { return {1024 - (i % 16), 768 - (i % 16)}; }

struct engine_host {
  tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<html::view> view{new html::view()};
  tool::handle<html::document> page{new html::document(tool::chars("file:///b/page.htm"), html::tag::t_html)};
  engine_host() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view->graphics_app = app.ptr();
    view->set_pixels_per_inch({96, 96});
    page->attach_view(view);
    view->root_element = page.ptr();
  }
  ~engine_host() {
    page->attach_view(nullptr);
    view->root_element = nullptr;
  }
  tool::handle<gool::image> load() {
    html::svg_image_host host(page);
    return gool::image::create_from_bytes(picture_bytes(), tool::chars("file:///b/picture.svg"), &host);
  }
};

engine_host& host() {
  static engine_host h;
  return h;
}

struct engine_render {
  tool::handle<gool::image> img = host().load();
  int i = 0;
  void draw() {
    html::current_view_scope scope(host().view);
    tool::handle<gool::bitmap> b = img ? img->to_bitmap(nullptr, size_at(i++)) : nullptr;
    benchmark::DoNotOptimize(b.ptr());
  }
};

void rsvg_draw(RsvgHandle* h, gool::geom::point_t<int> size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, double(size.x), double(size.y)};
  rsvg_handle_render_document(h, cr, &viewport, nullptr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  cairo_surface_destroy(surface);
}

RsvgHandle* rsvg_load() {
  return rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(picture().data()), picture().size(), nullptr);
}

struct rsvg_render {
  RsvgHandle* handle = rsvg_load();
  int i = 0;
  ~rsvg_render() {
    if (handle) g_object_unref(handle);
  }
  void draw() {
    if (handle) rsvg_draw(handle, size_at(i++));
  }
};

const bool registered =
    bench_ratio::register_pair<engine_render, rsvg_render>("BM_engine_render_new_size", "BM_rsvg_render_new_size", 3,
                                                            benchmark::kMillisecond);

void BM_engine_from_bytes(benchmark::State& state) {
  for (auto _ : state) {
    html::current_view_scope scope(host().view);
    tool::handle<gool::image> img = host().load();
    tool::handle<gool::bitmap> b = img ? img->to_bitmap(nullptr, {1024, 768}) : nullptr;
    benchmark::DoNotOptimize(b.ptr());
  }
}
BENCHMARK(BM_engine_from_bytes)->Unit(benchmark::kMillisecond);

void BM_rsvg_from_bytes(benchmark::State& state) {
  for (auto _ : state) {
    RsvgHandle* h = rsvg_load();
    if (h) {
      rsvg_draw(h, {1024, 768});
      g_object_unref(h);
    }
  }
}
BENCHMARK(BM_rsvg_from_bytes)->Unit(benchmark::kMillisecond);

}  // namespace
