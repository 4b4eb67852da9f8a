// Painting whole pages through the offscreen view's paint entry, 1280 × 1024 tiles down the page
// into one bitmap, layout outside the timed loop.
// Boxes: 5,000 nested blocks with background colours, solid and dashed borders, rounded corners,
// margins and paddings and no text (bench/paint_page.h), against litehtml's `document::draw`
// over the cairo container of bench/cairo_paint_container.h (its backgrounds and borders drawn as
// a careful cairo user would) on a cairo image surface of the same size. The ratio (ours ÷
// litehtml, the fastest of alternating rounds by processor time) is printed; goal at most 1.5x.
// Full page: cards of text with shadows, gradients, layers, transforms, outlines, markers and
// images, ours only: the first paint of a freshly laid-out page (cold) and repeated paints (warm),
// printed beside the reference run kept in bench/paint_reference.txt.
// Tiles: 1,000 boxes with a repeated 8 × 8 background tile and a text shadow (1px right and down)
// against the same boxes without them; the ratio (decorated ÷ plain, fastest of alternating
// rounds) is printed, goal at most 1.5x, and beside it the ratio with the shadow blurred by 1px.
// LX_PAINT_PAGE=FILE, LX_FULL_PAGE=FILE and LX_TILES_PAGE=FILE write the pages, for a look with
// tools/render_page.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/alternating_ratio.h"
#include "bench/cairo_paint_container.h"
#include "bench/generated_page.h"
#include "bench/paint_page.h"
#include "bench/reference_run.h"
#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "html/css/master_style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/layout/element_scrollbars.h"
#include "html/view/offscreen_view.h"
#include "tools/page_loader.h"

namespace {

constexpr int page_width = 1280, tile_height = 1024;
constexpr int box_blocks = 5000, full_cards = 150, tile_boxes = 1000;

int64_t sink = 0;

const std::string& boxes_page() {
  static const std::string text =
      bench_pages::generated("LX_PAINT_PAGE", [] { return paint_page::boxes_generator().page(box_blocks); });
  return text;
}

const std::string& full_page() {
  static const std::string text = bench_pages::generated("LX_FULL_PAGE", [] {
    return paint_page::full_generator().page(full_cards, std::string("file://") + LX_SOURCE_DIR + "/tests/pages/tile.png");
  });
  return text;
}

const std::string& tiles_page(paint_page::tile_decoration decoration) {
  using paint_page::tile_decoration;
  static const std::string tile = std::string("file://") + LX_SOURCE_DIR + "/tests/pages/features/images/bg-tile.png";
  static const std::string pages[] = {
      paint_page::tiles_page(tile_boxes, tile_decoration::none, tile),
      bench_pages::generated("LX_TILES_PAGE",
                             [] { return paint_page::tiles_page(tile_boxes, tile_decoration::sharp, tile); }),
      paint_page::tiles_page(tile_boxes, tile_decoration::blurred, tile),
  };
  return pages[int(decoration)];
}

d2d::application* graphics() {
  static tool::handle<d2d::application> app = d2d::create_application();
  return app.ptr();
}

// ---- Ours

class bench_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request* rq) override { return page_loader::serve_request(rq); }
};

// A page parsed, styled and laid out at the page width in a view of one tile; draw paints it tile
// by tile from the top to the bottom.
struct our_page {
  tool::handle<bench_view> view{new bench_view(graphics(), {page_width, tile_height}, {96, 96})};
  tool::handle<html::document> doc{new html::document("file:///bench/paint.html", html::tag::t_html)};
  int height = 0;

  explicit our_page(const std::string& markup) {
    html::current_view_scope scope(view);
    html::master_style_bag();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///bench/paint.html"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    doc->style_descendants(view);
    doc->layout_at_size(view, {page_width, tile_height});
    if (html::element* body = doc->find_by_tag(html::tag::t_body, false, true); body && body->ldata)
      height = body->position().y + body->ldata->height;
  }
  ~our_page() {
    html::current_view_scope scope(view);
    doc->unbind(view);
  }
  void draw() {
    html::current_view_scope scope(view);
    for (int y = 0; y < std::max(height, 1); y += tile_height) {
      html::element_scroll::set_scroll_pos(view, doc, {0, y}, false);
      view->paint();
      sink += int64_t(view->picture()->pixels()[size_t(page_width) * 500 + 300]);
    }
  }
};

// ---- litehtml over cairo

struct peer_page {
  cairo_peer::container container;
  litehtml::document::ptr doc;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, page_width, tile_height);
  cairo_t* cr = cairo_create(surface);
  int height = 0;

  explicit peer_page(const std::string& markup) {
    doc = litehtml::document::createFromUTF8(markup.c_str(), &container, &litehtml_bench::master_context());
    doc->render(page_width);
    height = doc->height();
  }
  ~peer_page() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  peer_page(const peer_page&) = delete;
  peer_page& operator=(const peer_page&) = delete;
  void draw() {
    const litehtml::position clip(0, 0, page_width, tile_height);
    for (int y = 0; y < std::max(height, 1); y += tile_height) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      doc->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, -y, &clip);
      cairo_surface_flush(surface);
      sink += int64_t(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface))[page_width * 500 + 300]);
    }
  }
};

struct our_boxes : our_page {
  our_boxes() : our_page(boxes_page()) {}
};
struct peer_boxes : peer_page {
  peer_boxes() : peer_page(boxes_page()) {}
};

template <paint_page::tile_decoration D>
struct tiles : our_page {
  tiles() : our_page(tiles_page(D)) {}
};
using plain_tiles = tiles<paint_page::tile_decoration::none>;
using decorated_tiles = tiles<paint_page::tile_decoration::sharp>;
using blurred_tiles = tiles<paint_page::tile_decoration::blurred>;

std::map<std::string, double>& figures() {
  static std::map<std::string, double> f;
  return f;
}

void BM_BoxesOurs(benchmark::State& state) {
  our_boxes p;
  for (auto _ : state) p.draw();
  state.counters["height"] = p.height;
}
void BM_BoxesLitehtml(benchmark::State& state) {
  peer_boxes p;
  for (auto _ : state) p.draw();
  state.counters["height"] = p.height;
}
void BM_BoxesRatio(benchmark::State& state) {
  our_boxes o;
  peer_boxes p;
  double ratio = 0;
  for (auto _ : state) ratio = bench_ratio::fastest_ratio(o, p, 2, 5);
  state.counters["ratio"] = ratio;
  figures()["boxes ratio"] = ratio;
}

void BM_TilesDecorated(benchmark::State& state) {
  decorated_tiles p;
  for (auto _ : state) p.draw();
  state.counters["height"] = p.height;
}
void BM_TilesPlain(benchmark::State& state) {
  plain_tiles p;
  for (auto _ : state) p.draw();
}
void BM_TilesRatio(benchmark::State& state) {
  decorated_tiles d;
  blurred_tiles b;
  plain_tiles p;
  double ratio = 0, blurred = 0;
  for (auto _ : state) {
    ratio = bench_ratio::fastest_ratio(d, p, 2, 5);
    blurred = bench_ratio::fastest_ratio(b, p, 2, 3);
  }
  state.counters["ratio"] = ratio;
  state.counters["blurred"] = blurred;
  figures()["tiles ratio"] = ratio;
  figures()["tiles blurred"] = blurred;
}

// Full page, cold: a fresh page per pass, only its first paint timed.
void BM_FullCold(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* p = new our_page(full_page());
    state.ResumeTiming();
    const double t0 = bench_ratio::cpu_seconds();
    p->draw();
    seconds += bench_ratio::cpu_seconds() - t0;
    state.PauseTiming();
    delete p;
    state.ResumeTiming();
  }
  if (state.iterations() > 0) figures()["full-cold"] = seconds * 1000 / double(state.iterations());
}

// Full page, warm: the same page painted again and again.
void BM_FullWarm(benchmark::State& state) {
  our_page p(full_page());
  p.draw();
  double seconds = 0;
  for (auto _ : state) {
    const double t0 = bench_ratio::cpu_seconds();
    p.draw();
    seconds += bench_ratio::cpu_seconds() - t0;
  }
  state.counters["height"] = p.height;
  if (state.iterations() > 0) figures()["full-warm"] = seconds * 1000 / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_BoxesOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxesLitehtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxesRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TilesDecorated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TilesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TilesRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FullWarm)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::map<std::string, double> ref = bench_reference::read("paint_reference.txt");  // ms per page
  for (const auto& [name, value] : figures()) {
    if (name == "boxes ratio") {
      std::printf("%-12s ours / litehtml = %.2f%s\n", "boxes", value, value > 1.5 ? "  (goal 1.5)" : "");
      continue;
    }
    if (name == "tiles ratio") {
      std::printf("%-12s decorated / plain = %.2f%s\n", "tiles", value, value > 1.5 ? "  (goal 1.5)" : "");
      continue;
    }
    if (name == "tiles blurred") {
      std::printf("%-12s with the shadow blurred 1px / plain = %.2f\n", "tiles", value);
      continue;
    }
    auto r = ref.find(name);
    if (r != ref.end())
      std::printf("%-12s %.2f ms per page (reference run %.2f ms, ratio %.2f)\n", name.c_str(), value, r->second,
                  value / r->second);
    else
      std::printf("%-12s %.2f ms per page\n", name.c_str(), value);
  }
  return sink == 0;
}
