// Markup reading and writing on a generated ~4 MB page: the engine's parse into a fresh document
// against two established parsers (gumbo, libxml2's HTML reader), the input stream's decoding,
// the writer putting the page's tree out as UTF-8, and hostile shapes at three sizes fitted to
// O(N). Each parse reports MB/s and heap bytes per element (the page's start tags); the last run
// prints the engine's time over the faster peer's (goal: at most 1.0).
#include <benchmark/benchmark.h>
#include <gumbo.h>
#include <libxml/HTMLparser.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/html_page.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/ostream.h"
#include "html/dom/parser.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/view.h"
#include "tool/utf8.h"

namespace {

constexpr size_t page_bytes = 4 << 20;

struct page_data {
  std::string markup;
  size_t start_tags = 0;
};

const page_data& page() {
  static const page_data p = [] {
    page_data d;
    d.markup = bench_page::markup(page_bytes, &d.start_tags);
    return d;
  }();
  return p;
}

size_t heap_in_use() { return mallinfo2().uordblks; }

// Mean seconds per parse of the page (key "name") and per parse with the tree's release
// ("name+free"), by parser, for the closing comparison.
std::map<std::string, double>& parse_seconds() {
  static std::map<std::string, double> s;
  return s;
}

class parse_clock {
 public:
  void start() { t0_ = std::chrono::steady_clock::now(); }
  void stop() {
    total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
    ++n_;
  }
  void save(const std::string& name) const {
    if (n_) parse_seconds()[name] = total_ / double(n_);
  }

 private:
  std::chrono::steady_clock::time_point t0_;
  double total_ = 0;
  size_t n_ = 0;
};

// A headless view that drops the parser's diagnostics.
class quiet_view : public html::view {
 public:
  void debug_output(int, int, tool::wchars) override {}
};

// Parses markup into a fresh document shown by the view; answers the heap the tree holds, then
// releases it.
size_t engine_parse_once(quiet_view* view, tool::bytes markup, parse_clock* clock, parse_clock* whole = nullptr) {
  if (whole) whole->start();
  size_t before = heap_in_use();
  tool::handle<html::document> doc(new html::document(tool::chars("file:///page.html"), html::tag::t_html));
  doc->attach_view(view);
  if (clock) clock->start();
  {
    html::istream in(markup, tool::chars("file:///page.html"));
    html::parse_html(view, in, doc, nullptr, nullptr);
  }
  if (clock) clock->stop();
  size_t delta = heap_in_use() - before;
  doc->clear_children(nullptr);
  view->root_element = nullptr;
  doc = nullptr;
  if (whole) whole->stop();
  return delta;
}

// Bytes per second over the page and heap bytes per element of the last tree.
void report(benchmark::State& state, size_t heap_delta) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().markup.size()));
  state.counters["heap_bytes_per_element"] = double(heap_delta) / double(page().start_tags);
}

void engine_parse(benchmark::State& state) {
  const std::string& m = page().markup;
  tool::handle<quiet_view> view(new quiet_view());
  html::current_view_scope scope(view);
  parse_clock clock, whole;
  // One untimed parse first, as for the peers: the first one pays for fresh heap pages.
  engine_parse_once(view, tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), nullptr);
  size_t delta = 0;
  for (auto _ : state)
    delta = engine_parse_once(view, tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), &clock, &whole);
  clock.save("engine");
  whole.save("engine+free");
  report(state, delta);
}
BENCHMARK(engine_parse)->Unit(benchmark::kMillisecond);

// One peer's parse of the page and release of its tree, timed and measured like the engine's.
template <typename Parse, typename Free>
void peer_parse(benchmark::State& state, const char* name, Parse parse, Free release) {
  const std::string& m = page().markup;
  release(parse(m));  // untimed: the first parse pays for fresh heap pages
  parse_clock clock, whole;
  size_t delta = 0;
  for (auto _ : state) {
    whole.start();
    size_t before = heap_in_use();
    clock.start();
    auto* tree = parse(m);
    clock.stop();
    delta = heap_in_use() - before;
    benchmark::DoNotOptimize(tree);
    release(tree);
    whole.stop();
  }
  clock.save(name);
  whole.save(std::string(name) + "+free");
  report(state, delta);
}

void gumbo_parse(benchmark::State& state) {
  peer_parse(
      state, "gumbo",
      [](const std::string& m) { return gumbo_parse_with_options(&kGumboDefaultOptions, m.data(), m.size()); },
      [](GumboOutput* out) { gumbo_destroy_output(&kGumboDefaultOptions, out); });
}
BENCHMARK(gumbo_parse)->Unit(benchmark::kMillisecond);

void libxml2_parse(benchmark::State& state) {
  peer_parse(
      state, "libxml2",
      [](const std::string& m) {
        return htmlReadMemory(m.data(), int(m.size()), "page.html", "utf-8",
                              HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
      },
      [](htmlDocPtr doc) { xmlFreeDoc(doc); });
}
BENCHMARK(libxml2_parse)->Unit(benchmark::kMillisecond);

// Every code unit of the page through the input stream.
void istream_read_page(benchmark::State& state) {
  const std::string& m = page().markup;
  tool::bytes b(reinterpret_cast<const tool::byte*>(m.data()), m.size());
  for (auto _ : state) {
    html::istream s(b, "page.html");
    s.set_code_page("utf-8");
    size_t n = 0;
    while (s.get()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.size()));
}
BENCHMARK(istream_read_page)->Unit(benchmark::kMillisecond);

// Runs of CRs (each one looks one character ahead) and of NULs: linear in their length.
void istream_cr_run(benchmark::State& state) {
  std::vector<tool::byte> crs(size_t(state.range(0)), '\r');
  for (auto _ : state) {
    html::istream s(tool::bytes(crs.data(), crs.size()), "crs.html");
    size_t n = 0;
    while (s.get()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(istream_cr_run)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20)->Complexity(benchmark::oN);

void istream_nul_run(benchmark::State& state) {
  std::vector<tool::byte> nuls(size_t(state.range(0)), 0);
  nuls.push_back('a');
  for (auto _ : state) {
    html::istream s(tool::bytes(nuls.data(), nuls.size()), "nuls.html");
    size_t n = 0;
    while (s.get()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(istream_nul_run)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20)->Complexity(benchmark::oN);

// The page as a tree, built from the same events as the markup.
class tree_sink : public bench_page::sink {
 public:
  tool::handle<html::element> root;

  void start(const char* tag, const bench_page::attrs& a, bool empty) override {
    auto* e = new html::element(uint32_t(html::tag::intern(tool::chars(tag))));
    for (const auto& [name, value] : a)
      e->attributes.set(html::attribute_name_to_id(tool::chars(name)), tool::from_utf8(tool::chars(value.data(), value.size())));
    if (stack_.empty())
      root = e;
    else
      stack_.back()->append(e, nullptr);
    if (!empty) stack_.push_back(e);
  }
  void end(const char*) override { stack_.pop_back(); }
  void text(const std::string& t) override { add_text(t); }
  void entity(const char*, const char* utf8) override { add_text(utf8); }
  void comment(const std::string& t) override {
    stack_.back()->append(new html::comment(tool::from_utf8(tool::chars(t.data(), t.size())).view()), nullptr);
  }
  void raw(const char* tag, const std::string& content) override {
    start(tag, {}, false);
    add_text(content);
    end(tag);
  }

 private:
  void add_text(const std::string& t) {
    stack_.back()->append(new html::text(tool::from_utf8(tool::chars(t.data(), t.size())).view()), nullptr);
  }
  std::vector<html::element*> stack_;
};

class tee_sink : public bench_page::sink {
 public:
  tee_sink(bench_page::sink& a, bench_page::sink& b) : a_(a), b_(b) {}
  void start(const char* t, const bench_page::attrs& x, bool e) override { a_.start(t, x, e), b_.start(t, x, e); }
  void end(const char* t) override { a_.end(t), b_.end(t); }
  void text(const std::string& t) override { a_.text(t), b_.text(t); }
  void entity(const char* n, const char* u) override { a_.entity(n, u), b_.entity(n, u); }
  void comment(const std::string& t) override { a_.comment(t), b_.comment(t); }
  void raw(const char* t, const std::string& c) override { a_.raw(t, c), b_.raw(t, c); }

 private:
  bench_page::sink& a_;
  bench_page::sink& b_;
};

void write_page_utf8(benchmark::State& state) {
  bench_page::markup_sink markup;
  tree_sink tree;
  tee_sink both(markup, tree);
  bench_page::generator g(both);
  g.page(page_bytes, [&] { return markup.out.size(); });
  size_t written = 0;
  for (auto _ : state) {
    html::ostream_8 out;
    html::serialize(tree.root, out);
    written = out.data.size();
    benchmark::DoNotOptimize(out.data.head());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
}
BENCHMARK(write_page_utf8)->Unit(benchmark::kMillisecond);

// Hostile shapes of N repetitions, each parsed whole; the time must grow linearly.
enum hostile_shape { inline_nests, cr_runs, reopened_inlines };

std::string hostile(hostile_shape shape, size_t n) {
  std::string m;
  switch (shape) {
    case inline_nests:  // inline elements never closed, end tags of elements that are not open
      m = "<div>";
      for (size_t i = 0; i < n; ++i) m += "<b><i>x</span></td></u>";
      m += "</div>";
      break;
    case cr_runs:
      m = "<p>" + std::string(n * 16, '\r') + "</p>";
      break;
    case reopened_inlines:  // open inline elements closed by a block's end, then blocks after it
      m = "<div>";
      for (size_t i = 0; i < 1000; ++i) m += "<b>";
      m += "</div>";
      for (size_t i = 0; i < n; ++i) m += "<div>x</div>";
      break;
  }
  return m;
}

void engine_hostile(benchmark::State& state, hostile_shape shape) {
  std::string m = hostile(shape, size_t(state.range(0)));
  tool::handle<quiet_view> view(new quiet_view());
  html::current_view_scope scope(view);
  for (auto _ : state) engine_parse_once(view, tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), nullptr);
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.size()));
}
BENCHMARK_CAPTURE(engine_hostile, inline_nests, inline_nests)
    ->Arg(1 << 10)->Arg(1 << 12)->Arg(1 << 14)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(engine_hostile, cr_runs, cr_runs)
    ->Arg(1 << 12)->Arg(1 << 14)->Arg(1 << 16)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(engine_hostile, reopened_inlines, reopened_inlines)
    ->Arg(1 << 10)->Arg(1 << 12)->Arg(1 << 14)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The engine's time over the faster peer's: parses alone, and parses with the tree's release.
void engine_over_faster_peer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parse_seconds().size());
  const auto& s = parse_seconds();
  for (const char* suffix : {"", "+free"}) {
    std::string e = std::string("engine") + suffix, g = std::string("gumbo") + suffix, x = std::string("libxml2") + suffix;
    if (!s.count(e) || !s.count(g) || !s.count(x)) continue;
    double ratio = s.at(e) / std::min(s.at(g), s.at(x));
    state.counters[*suffix ? "ratio_with_free" : "ratio"] = ratio;
    std::printf("%s: engine %.1f ms, gumbo %.1f ms, libxml2 %.1f ms: engine / faster peer = %.2f (goal <= 1.0)\n",
                *suffix ? "parse and release" : "parse", s.at(e) * 1e3, s.at(g) * 1e3, s.at(x) * 1e3, ratio);
  }
}
BENCHMARK(engine_over_faster_peer)->Iterations(1);

}  // namespace
