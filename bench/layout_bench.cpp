// Block layout against litehtml on a generated page of about 20,000 elements (bench/layout_page.h,
// no text). Rows: relayout at a changed width (ours `layout_at_size`, litehtml `render`, the two
// widths alternating so that every pass lays out), goal at most 1.0x; the first layout of a parsed
// and styled page (ours the first `layout_at_size`, litehtml the first `render` of a document made
// by `createFromUTF8`), reported. litehtml reads the small default sheet bench/layout_master.css
// and measures through a container of fixed font metrics. The ratios (ours ÷ litehtml, each the
// fastest of alternating rounds by processor time) are printed at the end. LX_LAYOUT_PAGE=FILE
// writes the page, for a look with tools/layoutdump.
#include <benchmark/benchmark.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/alternating_ratio.h"
#include "bench/layout_page.h"
#include "html/css/master_style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/view/view.h"

namespace {

constexpr int page_elements = 20000;
constexpr int width_a = 1000, width_b = 1240, view_height = 800;

const std::string& page() {
  static const std::string text = [] {
    std::string p = layout_page::generator().page(page_elements);
    if (const char* file = std::getenv("LX_LAYOUT_PAGE")) std::ofstream(file, std::ios::binary) << p;
    return p;
  }();
  return text;
}

// ---- Ours

class quiet_view : public html::view {
 public:
  void debug_output(int, int, tool::wchars) override {}
  gool::geom::point_t<int> viewport_size() override { return {width_a, view_height}; }
};

// The page parsed and styled in a document of its own; nothing laid out yet.
struct our_page {
  tool::handle<quiet_view> view{new quiet_view};
  tool::handle<html::document> doc{new html::document("http://bench/layout.html", html::tag::t_html)};

  our_page() {
    view->set_pixels_per_inch({96, 96});
    html::current_view_scope scope(view);
    html::master_style_bag();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    const std::string& p = page();
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(p.data()), p.size()),
                     tool::chars("http://bench/layout.html"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    doc->style_descendants(view);
  }
  ~our_page() {
    html::current_view_scope scope(view);
    doc->unbind(view);
  }
  void lay_out(int width) {
    html::current_view_scope scope(view);
    doc->layout_at_size(view, {width, view_height});
  }
};

// ---- litehtml

const std::string& master_sheet() {
  static const std::string text = [] {
    std::ifstream in(std::string(LX_SOURCE_DIR) + "/bench/layout_master.css", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

// Fixed font metrics, no drawing, no images: the page has no text, so layout alone is measured.
class fixed_container : public litehtml::document_container {
 public:
  int width = width_a;

  litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style, unsigned int,
                                 litehtml::font_metrics* fm) override {
    if (fm) {
      fm->ascent = size * 3 / 4;
      fm->descent = size / 4;
      fm->height = size;
      fm->x_height = size / 2;
      fm->draw_spaces = false;
    }
    return 1;
  }
  void delete_font(litehtml::uint_ptr) override {}
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr) override { return 8 * int(std::strlen(text)); }
  void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
                 const litehtml::position&) override {}
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
  void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
  void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
  void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) override {
    sz.width = sz.height = 0;
  }
  void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
  void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) override {}
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
  void del_clip() override {}
  void get_client_rect(litehtml::position& client) const override { client = {0, 0, width, view_height}; }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = width;
    media.height = media.device_height = view_height;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "en";
    culture.clear();
  }
};

litehtml::context& peer_context() {
  static litehtml::context* c = [] {
    auto* ctx = new litehtml::context;
    ctx->load_master_stylesheet(master_sheet().c_str());
    return ctx;
  }();
  return *c;
}

// The page parsed and styled by litehtml; nothing rendered yet.
struct peer_page {
  fixed_container container;
  litehtml::document::ptr doc = litehtml::document::createFromUTF8(page().c_str(), &container, &peer_context());
  int lay_out(int width) {
    container.width = width;
    return doc->render(width);
  }
};

// ---- Rows

int64_t sink = 0;

// Relayout: each draw lays the page out at the other width.
struct our_relayout {
  our_page p;
  bool wide = false;
  our_relayout() { p.lay_out(width_a); }
  void draw() {
    wide = !wide;
    p.lay_out(wide ? width_b : width_a);
    sink += p.doc->ldata->height;
  }
};
struct peer_relayout {
  peer_page p;
  bool wide = false;
  peer_relayout() { p.lay_out(width_a); }
  void draw() {
    wide = !wide;
    sink += p.lay_out(wide ? width_b : width_a) + p.doc->height();
  }
};

// First layout: a fresh parsed and styled page per draw, only its first layout timed.
template <typename Page>
struct first_layout {
  void draw() {
    Page p;
    const double t0 = bench_ratio::cpu_seconds();
    p.lay_out(width_a);
    timed += bench_ratio::cpu_seconds() - t0;
  }
  double timed = 0;
};

// The fastest of alternating rounds of first layouts, counting only the timed part.
double first_layout_ratio(int rounds, int tries) {
  double ours = 1e9, peer = 1e9;
  for (int k = 0; k < tries; ++k) {
    first_layout<our_page> o;
    for (int i = 0; i < rounds; ++i) o.draw();
    ours = std::min(ours, o.timed);
    first_layout<peer_page> q;
    for (int i = 0; i < rounds; ++i) q.draw();
    peer = std::min(peer, q.timed);
  }
  return ours / peer;
}

std::map<std::string, double>& ratios() {
  static std::map<std::string, double> r;
  return r;
}

void BM_RelayoutOurs(benchmark::State& state) {
  our_relayout r;
  for (auto _ : state) r.draw();
  state.counters["elements"] = double(page_elements);
}
void BM_RelayoutLitehtml(benchmark::State& state) {
  peer_relayout r;
  for (auto _ : state) r.draw();
}
void BM_RelayoutRatio(benchmark::State& state) {
  our_relayout o;
  peer_relayout p;
  double ratio = 0;
  for (auto _ : state) ratio = bench_ratio::fastest_ratio(o, p, 3, 5);
  state.counters["ratio"] = ratio;
  ratios()["relayout"] = ratio;
}

template <typename Page>
void first_layout_row(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto* p = new Page;
      state.ResumeTiming();
      p->lay_out(width_a);
      state.PauseTiming();
      delete p;
    }
    state.ResumeTiming();
  }
}
void BM_FirstLayoutOurs(benchmark::State& state) { first_layout_row<our_page>(state); }
void BM_FirstLayoutLitehtml(benchmark::State& state) { first_layout_row<peer_page>(state); }
void BM_FirstLayoutRatio(benchmark::State& state) {
  double ratio = 0;
  for (auto _ : state) ratio = first_layout_ratio(2, 3);
  state.counters["ratio"] = ratio;
  ratios()["first layout"] = ratio;
}

}  // namespace

BENCHMARK(BM_RelayoutOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutLitehtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstLayoutOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLayoutLitehtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLayoutRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, ratio] : ratios())
    std::printf("%-14s ours / litehtml = %.2f%s\n", name.c_str(), ratio,
                name == "relayout" && ratio > 1.0 ? "  (goal 1.0)" : "");
  return sink == 0;
}
