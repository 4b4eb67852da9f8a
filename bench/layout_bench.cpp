// Block layout against litehtml on a generated page of about 20,000 elements (bench/layout_page.h,
// no text). Rows: relayout at a changed width (ours `layout_at_size`, litehtml `render`, the two
// widths alternating so that every pass lays out), goal at most 1.0x; the first layout of a parsed
// and styled page (ours the first `layout_at_size`, litehtml the first `render` of a document made
// by `createFromUTF8`), reported. litehtml reads the small default sheet bench/layout_master.css
// and measures through a container of fixed font metrics. The ratios (ours ÷ litehtml, each the
// fastest of alternating rounds by processor time) are printed at the end. LX_LAYOUT_PAGE=FILE
// writes the page, for a look with tools/layoutdump.
// Text: a generated page of paragraphs (words of mixed lengths, spans, links) in DejaVu Sans.
// litehtml measures each word once with HarfBuzz on the font file our engine uses and keeps the
// width. Rows: relayout at a changed width, goal at most 1.0x; the analysis and shaping of every
// paragraph (ours through the view's text analysis, litehtml's side shaping each word of the page
// once with HarfBuzz), reported. LX_TEXT_PAGE=FILE writes the text page.
// Tables: a 2,000-row table of 8 text columns with colspans and percent widths, relayout at a
// changed width against litehtml, goal at most 1.0x; painting (onto a recording surface) and hit
// testing of a 10,000-row table in a 300-high view, ours only, reported.
// Containers: a 2,000-tile wrapping gallery and a 1,000-item spring row relaid out at a changed
// width; no peer, so absolute figures beside the reference run in bench/layout_containers_reference.txt.
#include <benchmark/benchmark.h>
#include <hb.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/alternating_ratio.h"
#include "bench/generated_page.h"
#include "bench/layout_page.h"
#include "bench/litehtml_container.h"
#include "bench/reference_run.h"
#include "html/css/master_style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/layout/table_classes.h"
#include "html/layout/text_flow.h"
#include "html/layout/view_run_reader.h"
#include "html/view/view.h"
#include "gool/d2d/application.h"
#include "gool/d2d/font.h"
#include "tests/gool/recording_graphics.h"

namespace {

constexpr int page_elements = 20000;
constexpr int text_paragraphs = 1000;
constexpr int width_a = 1000, width_b = 1240, view_height = 800;
constexpr int table_rows = 2000, long_table_rows = 10000, table_view_height = 300;

const std::string& page() {
  static const std::string text =
      bench_pages::generated("LX_LAYOUT_PAGE", [] { return layout_page::generator().page(page_elements); });
  return text;
}

const std::string& text_page() {
  static const std::string text =
      bench_pages::generated("LX_TEXT_PAGE", [] { return layout_page::text_generator().page(text_paragraphs); });
  return text;
}

const std::string& table_markup() {
  static const std::string text = layout_page::table_page(table_rows);
  return text;
}

// 10,000 rows of two short text cells, for painting and hit testing.
const std::string& long_table_markup() {
  static const std::string text = [] {
    std::string m = "<html><body><table><tbody>";
    for (int r = 0; r < long_table_rows; ++r) m += "<tr><td>row " + std::to_string(r) + "</td><td>x</td></tr>";
    return m + "</tbody></table></body></html>";
  }();
  return text;
}

// The graphics application whose fonts, analysis and shaping our text uses.
d2d::application& graphics() {
  static tool::handle<d2d::application> app = d2d::create_application();
  return *app;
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

  explicit our_page(const std::string& markup = page()) {
    view->set_pixels_per_inch({96, 96});
    view->graphics_app = &graphics();
    html::current_view_scope scope(view);
    html::master_style_bag();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    const std::string& p = markup;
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

// Fixed font metrics, no drawing, no images: the page has no text, so layout alone is measured.
class fixed_container : public litehtml_bench::container {
 public:
  fixed_container() {
    width = width_a;
    height = view_height;
  }
};

// The page parsed and styled by litehtml; nothing rendered yet.
// A litehtml document of a page over its container; render lays it out at a width.
template <typename Container, const std::string& (*Markup)()>
struct peer_document {
  Container container;
  litehtml::document::ptr doc = litehtml::document::createFromUTF8(Markup().c_str(), &container, &litehtml_bench::master_context());
  int lay_out(int width) {
    container.width = width;
    return doc->render(width);
  }
};
using peer_page = peer_document<fixed_container, page>;

// ---- Text

// Our page's paragraphs with their inline nodes, for building their flows one by one.
struct our_paragraphs {
  std::vector<html::element*> paragraphs;
  std::vector<std::vector<html::node*>> nodes;
  size_t characters = 0;
  explicit our_paragraphs(html::element* root) {
    std::vector<html::element*> work{root};
    while (!work.empty()) {
      html::element* e = work.back();
      work.pop_back();
      if (e->tag_id() == html::tag::t_p) {
        paragraphs.push_back(e);
        nodes.emplace_back();
        for (int i = 0; i < e->child_count(); ++i) nodes.back().push_back(e->child(i));
        continue;
      }
      for (int i = e->child_count(); i-- > 0;)
        if (e->child(i)->is_element()) work.push_back(static_cast<html::element*>(e->child(i)));
    }
  }
  // Analyses and shapes every paragraph into a fresh flow; answers the characters built.
  size_t build(html::view* v) {
    html::current_view_scope scope(v);
    size_t n = 0;
    for (size_t k = 0; k < paragraphs.size(); ++k) {
      tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow);
      html::tflow::build_text_flow(v, paragraphs[k], *flow,
                                   tool::slice<html::node*>(nodes[k].data(), nodes[k].size()));
      n += flow->text.size();
    }
    return n;
  }
};

// The file of the font our engine shapes the text page with.
const std::string& text_font_file() {
  static const std::string file = [] {
    our_page p(text_page());
    our_paragraphs all(p.doc);
    html::current_view_scope scope(p.view);
    tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow);
    std::vector<html::node*>& first = all.nodes.front();
    html::tflow::build_text_flow(p.view, all.paragraphs.front(), *flow,
                                 tool::slice<html::node*>(first.data(), first.size()));
    auto* f = static_cast<d2d::font*>(flow->spans.at(0).font.ptr());
    return f && f->face() ? f->face()->file() : std::string();
  }();
  return file;
}

// HarfBuzz on that file at one size: vertical metrics and the width of a piece of UTF-8 text.
struct hb_sized_font {
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = hb_buffer_create();
  int size = 0, ascent = 0, descent = 0;
  std::unordered_map<std::string, int> widths;  // each word shaped once

  explicit hb_sized_font(int px) : size(px) {
    hb_blob_t* blob = hb_blob_create_from_file(text_font_file().c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    font = hb_font_create(face);
    hb_face_destroy(face);
    hb_font_set_scale(font, px * 64, px * 64);
    hb_font_extents_t e{};
    hb_font_get_h_extents(font, &e);
    ascent = int(e.ascender / 64.0 + 0.5);
    descent = int(-e.descender / 64.0 + 0.5);
  }
  ~hb_sized_font() {
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
  }
  hb_sized_font(const hb_sized_font&) = delete;
  hb_sized_font& operator=(const hb_sized_font&) = delete;
  int shape(const char* text, size_t length) {
    hb_buffer_reset(buffer);
    hb_buffer_add_utf8(buffer, text, int(length), 0, int(length));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    int64_t sum = 0;
    for (unsigned i = 0; i < count; ++i) sum += pos[i].x_advance;
    return int(sum / 64.0 + 0.5);
  }
  int width(const char* text) {
    auto [it, added] = widths.try_emplace(text, 0);
    if (added) it->second = shape(text, std::strlen(text));
    return it->second;
  }
};

// The peer's fonts by pixel size, made once for the process: every peer page shares the widths.
hb_sized_font& hb_font_of(int size) {
  static std::map<int, std::unique_ptr<hb_sized_font>> fonts;
  std::unique_ptr<hb_sized_font>& f = fonts[size];
  if (!f) f = std::make_unique<hb_sized_font>(size);
  return *f;
}

// litehtml's container for the text page: fonts and word widths from HarfBuzz.
class text_container : public fixed_container {
 public:
  litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style, unsigned int,
                                 litehtml::font_metrics* fm) override {
    hb_sized_font& f = hb_font_of(size);
    if (fm) {
      fm->ascent = f.ascent;
      fm->descent = f.descent;
      fm->height = f.ascent + f.descent;
      fm->x_height = size / 2;
      fm->draw_spaces = false;
    }
    return litehtml::uint_ptr(size);
  }
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
    return hb_font_of(int(font)).width(text);
  }
};

using peer_text_page = peer_document<text_container, text_page>;

// Every word and space of the text page shaped once with HarfBuzz, without a cache: what the peer
// pays for the page's shaping.
struct peer_shaping {
  std::vector<std::string> pieces;
  peer_shaping() {
    const std::string& page = text_page();
    size_t at = page.find("<body>");
    bool in_tag = false;
    std::string word;
    for (; at < page.size(); ++at) {
      char c = page[at];
      if (c == '<' || c == '>') {
        in_tag = c == '<';
        if (!word.empty()) pieces.push_back(word), word.clear();
        continue;
      }
      if (in_tag) continue;
      if (c == ' ') {
        if (!word.empty()) pieces.push_back(word), word.clear();
        pieces.push_back(" ");
      } else {
        word += c;
      }
    }
  }
  int64_t shape_all() {
    hb_sized_font& f = hb_font_of(16);
    int64_t sum = 0;
    for (const std::string& w : pieces) sum += f.shape(w.data(), w.size());
    return sum;
  }
};

// ---- Rows

int64_t sink = 0;

// Lays the page out at a width and answers a figure of the result, so that nothing is skipped.
int64_t lay_out_and_measure(our_page& p, int width) {
  p.lay_out(width);
  return p.doc->ldata->height;
}
template <typename Peer>
int64_t lay_out_and_measure(Peer& p, int width) {
  return p.lay_out(width) + p.doc->height();
}

// Relayout: each draw lays the page out at the other width.
template <typename Page>
struct relayout {
  Page p;
  bool wide = false;
  template <typename... Args>
  explicit relayout(Args&&... args) : p(std::forward<Args>(args)...) {
    p.lay_out(width_a);
  }
  void draw() {
    wide = !wide;
    sink += lay_out_and_measure(p, wide ? width_b : width_a);
  }
};
using our_relayout = relayout<our_page>;
using peer_relayout = relayout<peer_page>;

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

// Text relayout: the same on the text page.
struct our_text_relayout : relayout<our_page> {
  our_text_relayout() : relayout(text_page()) {}
};
using peer_text_relayout = relayout<peer_text_page>;

// The page's height at the first width, to compare the two engines' lines.
void BM_TextRelayoutOurs(benchmark::State& state) {
  our_text_relayout r;
  for (auto _ : state) r.draw();
  r.p.lay_out(width_a);
  state.counters["paragraphs"] = double(text_paragraphs);
  html::element* body = r.p.doc->find_by_tag(html::tag::t_body, false, true);
  state.counters["height"] = body ? double(body->ldata->height) : 0.0;
}
void BM_TextRelayoutLitehtml(benchmark::State& state) {
  peer_text_relayout r;
  for (auto _ : state) r.draw();
  r.p.lay_out(width_a);
  state.counters["height"] = double(r.p.doc->height());
}
void BM_TextRelayoutRatio(benchmark::State& state) {
  our_text_relayout o;
  peer_text_relayout p;
  double ratio = 0;
  for (auto _ : state) ratio = bench_ratio::fastest_ratio(o, p, 3, 5);
  state.counters["ratio"] = ratio;
  ratios()["text relayout"] = ratio;
}

// Table relayout: the 2,000-row table at the two widths.
struct our_table_relayout : relayout<our_page> {
  our_table_relayout() : relayout(table_markup()) {}
};
using peer_table_page = peer_document<text_container, table_markup>;
using peer_table_relayout = relayout<peer_table_page>;

void BM_TableRelayoutOurs(benchmark::State& state) {
  our_table_relayout r;
  for (auto _ : state) r.draw();
  state.counters["rows"] = double(table_rows);
}
void BM_TableRelayoutLitehtml(benchmark::State& state) {
  peer_table_relayout r;
  for (auto _ : state) r.draw();
}
void BM_TableRelayoutRatio(benchmark::State& state) {
  our_table_relayout o;
  peer_table_relayout p;
  double ratio = 0;
  for (auto _ : state) ratio = bench_ratio::fastest_ratio(o, p, 3, 5);
  state.counters["ratio"] = ratio;
  ratios()["table relayout"] = ratio;
}

// The 10,000-row table laid out in a 300-high view: painting (onto a recording surface) and hit
// testing go by the visible rows.
struct our_long_table {
  our_page p{long_table_markup()};
  html::element* body = nullptr;
  our_long_table() {
    p.lay_out(width_a);
    p.view->client_size = {width_a, table_view_height};
    body = p.doc->find_by_tag(html::tag::t_tbody, false, true);
  }
  int32_t height() const { return body ? body->ldata->height : 0; }
};

void BM_LongTablePaintOurs(benchmark::State& state) {
  our_long_table t;
  html::current_view_scope scope(t.p.view);
  int32_t scroll = 0;
  for (auto _ : state) {
    gool_test::recording_graphics g(width_a, table_view_height);
    t.body->paint_content(t.p.view, &g, {0, -scroll}, true);
    scroll = (scroll + 7919) % std::max(1, t.height());
  }
  state.counters["rows"] = double(long_table_rows);
}
void BM_LongTableHitTestOurs(benchmark::State& state) {
  our_long_table t;
  html::current_view_scope scope(t.p.view);
  int32_t y = 0;
  for (auto _ : state) {
    for (int x = 0; x < 200; x += 20)
      sink += html::block_table_body_class::cell_at_point(t.p.view, t.body, {x, y}, (x / 20) % 2 == 0) != nullptr;
    y = (y + 7919) % std::max(1, t.height());
  }
}

// Analysis and shaping of every paragraph of the text page.
struct our_analysis {
  our_page p{text_page()};
  our_paragraphs all{p.doc};
  void draw() { sink += int64_t(all.build(p.view)); }
};
struct peer_analysis {
  peer_shaping s;
  void draw() { sink += s.shape_all(); }
};

void BM_TextAnalysisOurs(benchmark::State& state) {
  our_analysis a;
  size_t characters = a.all.build(a.p.view);
  for (auto _ : state) a.draw();
  state.counters["characters"] = double(characters);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(characters));
}
void BM_TextShapingHarfBuzz(benchmark::State& state) {
  peer_analysis a;
  for (auto _ : state) a.draw();
  state.counters["pieces"] = double(a.s.pieces.size());
}
void BM_TextAnalysisRatio(benchmark::State& state) {
  our_analysis o;
  peer_analysis p;
  double ratio = 0;
  for (auto _ : state) ratio = bench_ratio::fastest_ratio(o, p, 2, 3);
  state.counters["ratio"] = ratio;
  ratios()["text analysis"] = ratio;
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

// ---- Containers without a peer (litehtml has no such layouts): a wrapping gallery of 2,000
// tiles and a spring row of 1,000 items, relayout at a changed width. Absolute figures, printed
// beside the reference run kept in bench/layout_containers_reference.txt.
constexpr int gallery_items = 2000, row_items = 1000;

const std::string& gallery_page() {
  static const std::string text = [] {
    std::string p = "<html><head><style>html, body { margin: 0 } #g { flow: h-flow; border-spacing: 4px }"
                    " #g > div { width: 90px; height: 60px; margin: 2px } #g > .w { width: 1*; min-width: 120px }"
                    " #g > .c { clear: left }</style></head><body><div id=g>";
    for (int i = 0; i < gallery_items; ++i) p += i % 7 == 3 ? "<div class=w></div>" : i % 97 == 50 ? "<div class=c></div>" : "<div></div>";
    return p + "</div></body></html>";
  }();
  return text;
}

// Its rigid parts (333 pixels) fit both widths, so every relayout shares the row anew.
const std::string& spring_row_page() {
  static const std::string text = [] {
    std::string p = "<html><head><style>html, body { margin: 0 } #r { flow: horizontal; height: 40px }"
                    " #r > div { height: 20px } #r > .f { width: 1* } #r > .g { width: 3*; max-width: 5px }"
                    " #r > .x { width: 1px }</style></head><body><div id=r>";
    for (int i = 0; i < row_items; ++i) p += i % 3 == 0 ? "<div class=f></div>" : i % 3 == 1 ? "<div class=g></div>" : "<div class=x></div>";
    return p + "</div></body></html>";
  }();
  return text;
}

std::map<std::string, double>& container_figures() {
  static std::map<std::string, double> f;
  return f;
}

void container_relayout(benchmark::State& state, const std::string& markup, const char* name, int items) {
  relayout<our_page> r(markup);
  double seconds = 0;
  for (auto _ : state) {
    const double t0 = bench_ratio::cpu_seconds();
    r.draw();
    seconds += bench_ratio::cpu_seconds() - t0;
  }
  state.counters["items"] = double(items);
  if (state.iterations() > 0) container_figures()[name] = seconds * 1000 / double(state.iterations());
}

void BM_GalleryRelayout(benchmark::State& state) { container_relayout(state, gallery_page(), "gallery", gallery_items); }
void BM_SpringRowRelayout(benchmark::State& state) { container_relayout(state, spring_row_page(), "spring-row", row_items); }

}  // namespace

BENCHMARK(BM_GalleryRelayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpringRowRelayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutLitehtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstLayoutOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLayoutLitehtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLayoutRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextRelayoutOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRelayoutLitehtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRelayoutRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TableRelayoutOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRelayoutLitehtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRelayoutRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LongTablePaintOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongTableHitTestOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextAnalysisOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextShapingHarfBuzz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextAnalysisRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::map<std::string, double> reference = bench_reference::read("layout_containers_reference.txt");  // milliseconds per relayout
  for (const auto& [name, ms] : container_figures()) {
    auto ref = reference.find(name);
    if (ref != reference.end())
      std::printf("%-14s %.3f ms per relayout (reference run %.3f ms)\n", name.c_str(), ms, ref->second);
    else
      std::printf("%-14s %.3f ms per relayout\n", name.c_str(), ms);
  }
  for (const auto& [name, ratio] : ratios())
    std::printf("%-14s ours / litehtml = %.2f%s\n", name.c_str(), ratio,
                (name == "relayout" || name == "text relayout" || name == "table relayout") && ratio > 1.0 ? "  (goal 1.0)" : "");
  return sink == 0;
}
