// A host walking a page through the public function table on the UI thread: every element's tag
// name, attribute count and one attribute by name, over a page of 10,000 elements (nested lists
// and tables with attributes, from a fixed seed). The reference walks the same page parsed by
// libxml2's htmlReadMemory through its node links, counting properties and reading the attribute
// with xmlGetProp. BM_ratio prints the table walk's processor time over libxml2's (goal: at most
// 3.0), each the fastest of alternating rounds. Both see the same attributes; the engine's tree also
// holds the table bodies its parser adds.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "api/function_table.h"
#include "bench/alternating_ratio.h"

namespace {

constexpr int target_elements = 10000;

// Nested lists and tables, each element with one to three attributes, until the count is reached.
class page_builder {
 public:
  std::string build() {
    out = "<html><body>";
    count = 2;
    while (count < target_elements) block(0);
    out += "</body></html>";
    return out;
  }

 private:
  void open(const char* tag) {
    out += '<';
    out += tag;
    out += " class='c" + std::to_string(rng() % 7) + "'";
    if (rng() % 2) out += " id='e" + std::to_string(count) + "'";
    if (rng() % 3 == 0) out += " title='t" + std::to_string(rng() % 100) + "'";
    out += '>';
    ++count;
  }
  void close(const char* tag) { out += std::string("</") + tag + ">"; }
  void block(int depth) {
    if (rng() % 2) {
      open("ul");
      for (int i = 0, n = 2 + int(rng() % 4); i < n && count < target_elements; ++i) {
        open("li");
        out += "item";
        if (depth < 4 && rng() % 3 == 0) block(depth + 1);
        close("li");
      }
      close("ul");
    } else {
      open("table");
      for (int r = 0, rows = 1 + int(rng() % 3); r < rows && count < target_elements; ++r) {
        open("tr");
        for (int c = 0, cols = 1 + int(rng() % 4); c < cols && count < target_elements; ++c) {
          open("td");
          out += "cell";
          if (depth < 4 && rng() % 4 == 0) block(depth + 1);
          close("td");
        }
        close("tr");
      }
      close("table");
    }
  }

  std::mt19937 rng{67};
  std::string out;
  int count = 0;
};

const std::string& page() {
  static const std::string p = page_builder().build();
  return p;
}

struct walk_sums {
  size_t elements = 0, attributes = 0, value_units = 0;
};

// ---- Through the table

const VelkinApi* table() {
  static const VelkinApi* t = [] {
    setenv("LX_HEADLESS", "1", 0);
    return api::function_table();
  }();
  return t;
}

HELEMENT page_root() {
  static HELEMENT root = [] {
    HWINDOW w = table()->create_window(0x02 | 0x04, nullptr, nullptr, nullptr, nullptr);
    const VWCHAR base[] = {u'b', u':', u'p', 0};
    table()->load_html(w, reinterpret_cast<const uint8_t*>(page().data()), uint32_t(page().size()), base);
    HELEMENT r = nullptr;
    table()->get_root_element(w, &r);
    return r;
  }();
  return root;
}

void count_value(const VWCHAR*, uint32_t length, void* param) { static_cast<walk_sums*>(param)->value_units += length; }

void walk_table(const VelkinApi* t, HELEMENT he, walk_sums& sums) {
  const char* type = nullptr;
  t->get_element_type(he, &type);
  uint32_t n = 0;
  t->get_attribute_count(he, &n);
  t->get_attribute_by_name(he, "class", count_value, &sums);
  sums.elements += type ? 1 : 0;
  sums.attributes += n;
  uint32_t children = 0;
  t->get_child_count(he, &children);
  for (uint32_t i = 0; i < children; ++i) {
    HELEMENT c = nullptr;
    if (t->get_nth_child(he, i, &c) == 0) walk_table(t, c, sums);
  }
}

struct table_walk {
  walk_sums last;
  void draw() {
    walk_sums s;
    walk_table(table(), page_root(), s);
    benchmark::DoNotOptimize(s.value_units);
    last = s;
  }
};

// ---- libxml2

void walk_libxml2(xmlNodePtr n, walk_sums& sums) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    benchmark::DoNotOptimize(n->name);
    size_t count = 0;
    for (xmlAttrPtr a = n->properties; a; a = a->next) ++count;
    if (xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>("class"))) {
      sums.value_units += std::strlen(reinterpret_cast<const char*>(v));
      xmlFree(v);
    }
    sums.elements++;
    sums.attributes += count;
    walk_libxml2(n->children, sums);
  }
}

xmlDocPtr libxml2_doc() {
  static xmlDocPtr doc = htmlReadMemory(
      page().data(), int(page().size()), "page.html", "utf-8",
      HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED);
  return doc;
}

struct libxml2_walk {
  walk_sums last;
  void draw() {
    walk_sums s;
    walk_libxml2(xmlDocGetRootElement(libxml2_doc()), s);
    benchmark::DoNotOptimize(s.value_units);
    last = s;
  }
};

void BM_table_walk(benchmark::State& state) {
  table_walk w;
  page_root();  // the window and its page are made outside the timing
  for (auto _ : state) w.draw();
  state.counters["elements"] = double(w.last.elements);
}
BENCHMARK(BM_table_walk)->Unit(benchmark::kMicrosecond);

void BM_libxml2_walk(benchmark::State& state) {
  libxml2_walk w;
  for (auto _ : state) w.draw();
  state.counters["elements"] = double(w.last.elements);
}
BENCHMARK(BM_libxml2_walk)->Unit(benchmark::kMicrosecond);

void BM_ratio(benchmark::State& state) {
  table_walk e;
  libxml2_walk r;
  double ratio = 0;
  for (auto _ : state) ratio = bench_ratio::fastest_ratio(e, r, 20);
  state.counters["ratio"] = ratio;
  std::printf("table walk / libxml2 walk = %.2f (goal <= 3.0); elements %zu and %zu, attributes %zu and %zu\n", ratio,
              e.last.elements, r.last.elements, e.last.attributes, r.last.attributes);
}
BENCHMARK(BM_ratio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
