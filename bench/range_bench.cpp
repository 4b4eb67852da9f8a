// A range over the whole body of a generated ~1 MB page (fixed seed) written out: the engine's
// range_to_html against libxml2 dumping the body of its own parse (htmlNodeDumpFormatOutput), and
// range_to_text against xmlNodeGetContent of that body. Both write UTF-8. The last run prints the
// engine's time over libxml2's for each (goal: at most 2.0), each the fastest of alternating rounds
// of processor time. LX_BENCH_SMALL=1 uses a 64 KB page, for the test run.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/alternating_ratio.h"
#include "bench/html_page.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/ostream.h"
#include "html/dom/parser.h"
#include "html/dom/range_writer.h"
#include "html/dom/tags.h"
#include "html/view/view.h"

namespace {

bool small() {
  const char* s = std::getenv("LX_BENCH_SMALL");
  return s && *s == '1';
}

const std::string& markup() {
  static const std::string m = bench_page::markup(small() ? (64 << 10) : (1 << 20));
  return m;
}

// A headless view that drops the parser's diagnostics.
class quiet_view : public html::view {
 public:
  void debug_output(int, int, tool::wchars) override {}
};

html::element* child_by_tag(html::element* e, int tag) {
  for (int i = 0; e && i < e->child_count(); ++i)
    if (html::node* c = e->child(i); c->is_element() && static_cast<html::element*>(c)->tag_id() == tag)
      return static_cast<html::element*>(c);
  return nullptr;
}

// The page parsed into a document shown by a view; the body's range.
struct engine_page {
  tool::handle<quiet_view> view{new quiet_view()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///page.html"), html::tag::t_html)};
  html::element* body = nullptr;
  engine_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::current_view_scope scope(view);
    doc->attach_view(view);
    const std::string& m = markup();
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), tool::chars("file:///page.html"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    body = child_by_tag(child_by_tag(doc, html::tag::t_html), html::tag::t_body);
    if (!body) body = child_by_tag(doc, html::tag::t_body);
  }
  ~engine_page() {
    doc->clear_children(nullptr);
    view->root_element = nullptr;
  }
  size_t html() const {
    html::ostream_8 out;
    html::range_to_html(out, body->start_position(), body->end_position(), nullptr);
    return out.data.size();
  }
  size_t text() const {
    html::current_view_scope scope(view);
    html::ostream_8 out;
    html::range_to_text(view, out, body->start_position(), body->end_position());
    return out.data.size();
  }
};

struct libxml2_page {
  htmlDocPtr doc = nullptr;
  xmlNodePtr body = nullptr;
  libxml2_page() {
    const std::string& m = markup();
    doc = htmlReadMemory(m.data(), int(m.size()), "page.html", "utf-8",
                         HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    for (xmlNodePtr n = xmlDocGetRootElement(doc) ? xmlDocGetRootElement(doc)->children : nullptr; n; n = n->next)
      if (n->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(n->name)) == "body") body = n;
  }
  ~libxml2_page() { xmlFreeDoc(doc); }
  size_t html() const {
    xmlBufferPtr buf = xmlBufferCreate();
    xmlOutputBufferPtr out = xmlOutputBufferCreateBuffer(buf, nullptr);
    htmlNodeDumpFormatOutput(out, doc, body, "UTF-8", 0);
    xmlOutputBufferClose(out);
    size_t n = size_t(xmlBufferLength(buf));
    xmlBufferFree(buf);
    return n;
  }
  size_t text() const {
    xmlChar* c = xmlNodeGetContent(body);
    size_t n = c ? std::string(reinterpret_cast<const char*>(c)).size() : 0;
    xmlFree(c);
    return n;
  }
};

engine_page& engine() {
  static engine_page p;
  return p;
}
libxml2_page& peer() {
  static libxml2_page p;
  return p;
}

void engine_range_to_html(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(n = engine().html());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(engine_range_to_html)->Unit(benchmark::kMillisecond);

void libxml2_dump_body(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(n = peer().html());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(libxml2_dump_body)->Unit(benchmark::kMillisecond);

void engine_range_to_text(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(n = engine().text());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(engine_range_to_text)->Unit(benchmark::kMillisecond);

void libxml2_node_content(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(n = peer().text());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(libxml2_node_content)->Unit(benchmark::kMillisecond);

// The fastest of `tries` alternating rounds of each, by processor time.
template <typename E, typename R>
double ratio(E engine_run, R peer_run, int rounds, int tries = 5) {
  double te = 1e9, tr = 1e9;
  engine_run();
  peer_run();
  for (int k = 0; k < tries; ++k) {
    double t0 = bench_ratio::cpu_seconds();
    for (int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(engine_run());
    te = std::min(te, bench_ratio::cpu_seconds() - t0);
    t0 = bench_ratio::cpu_seconds();
    for (int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(peer_run());
    tr = std::min(tr, bench_ratio::cpu_seconds() - t0);
  }
  return te / tr;
}

void BM_ratios(benchmark::State& state) {
  double to_html = 0, to_text = 0;
  const int rounds = small() ? 2 : 5;
  for (auto _ : state) {
    to_html = ratio([] { return engine().html(); }, [] { return peer().html(); }, rounds);
    to_text = ratio([] { return engine().text(); }, [] { return peer().text(); }, rounds);
  }
  state.counters["html_ratio"] = to_html;
  state.counters["text_ratio"] = to_text;
  std::printf("range_to_html / libxml2 body dump = %.2f (goal <= 2.0); range_to_text / xmlNodeGetContent = %.2f "
              "(goal <= 2.0); engine writes %zu and %zu bytes, libxml2 %zu and %zu\n",
              to_html, to_text, engine().html(), engine().text(), peer().html(), peer().text());
}
BENCHMARK(BM_ratios)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
