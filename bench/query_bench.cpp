// Element queries by selector against litehtml on a generated page of about 20,000 elements (fixed
// seed): select_all and select_first for type, class, id, attribute, descendant and child
// selectors, ours from the document element, litehtml's from its root (element::select_all,
// select_one). Each row's ratio (ours ÷ litehtml, the fastest of alternating rounds of processor
// time) is printed, and the ratio of the rows' sums; goal at most 1.0x. Both sides must find the
// same number of elements.
#include <litehtml/litehtml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/alternating_ratio.h"
#include "bench/generated_page.h"
#include "bench/litehtml_container.h"
#include "html/css/selector_queries.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/view/view.h"

namespace {

constexpr int page_elements = 20000;

// Sections of lists, paragraphs and tables nested a few levels, with classes from a small set,
// an id on every seventh element and title/data attributes on some.
std::string generate_page(int elements) {
  std::mt19937 rng(20261218);
  std::string out = "<html><body>";
  int made = 0;
  auto attrs = [&](std::string& s) {
    if (made % 7 == 0) s += " id=e" + std::to_string(made);
    int r = int(rng() % 10);
    if (r < 6) s += " class=\"c" + std::to_string(rng() % 12) + (r < 2 ? " hot" : "") + "\"";
    if (rng() % 9 == 0) s += " title=t" + std::to_string(rng() % 4);
    if (rng() % 13 == 0) s += " data-k=v" + std::to_string(rng() % 3);
  };
  auto open = [&](const char* tag) {
    std::string s = std::string("<") + tag;
    attrs(s);
    ++made;
    return s + ">";
  };
  while (made < elements) {
    out += open("section");
    for (int d = 0, nd = 1 + int(rng() % 3); d < nd && made < elements; ++d) {
      out += open("div");
      switch (rng() % 3) {
        case 0:
          out += open("ul");
          for (int i = 0, n = 2 + int(rng() % 6); i < n; ++i) out += open("li") + open("a") + "</a></li>";
          out += "</ul>";
          break;
        case 1:
          for (int i = 0, n = 1 + int(rng() % 4); i < n; ++i) out += open("p") + open("span") + "</span></p>";
          break;
        default:
          out += open("table") + open("tbody");
          for (int i = 0, n = 1 + int(rng() % 3); i < n; ++i) out += open("tr") + open("td") + "</td>" + open("td") + "</td></tr>";
          out += "</tbody></table>";
          break;
      }
      out += "</div>";
    }
    out += "</section>";
  }
  return out + "</body></html>";
}

const std::string& page() {
  static const std::string text = bench_pages::generated("LX_QUERY_PAGE", [] { return generate_page(page_elements); });
  return text;
}

struct query {
  const char* name;
  const char* selector;
};
const query queries[] = {
    {"type", "li"},          {"class", ".c3"},         {"id", "#e9996"},  {"attribute", "[title=t1]"},
    {"descendant", "div a"}, {"child", "ul > li"},     {"compound", "p.hot span"},
};

class quiet_view : public html::view {
 public:
  void debug_output(int, int, tool::wchars) override {}
};

struct ours {
  tool::handle<quiet_view> view{new quiet_view};
  tool::handle<html::document> doc{new html::document("http://bench/query.html", html::tag::t_html)};
  ours() {
    html::current_view_scope scope(view);
    doc->attach_view(view);
    view->root_element = doc.ptr();
    const std::string& p = page();
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(p.data()), p.size()),
                     tool::chars("http://bench/query.html"));
    html::parse_html(view, in, doc, nullptr, nullptr);
  }
  ~ours() {
    html::current_view_scope scope(view);
    doc->unbind(view);
  }
  size_t all(const tool::wstring& sel) {
    tool::array<tool::handle<html::element>> out;
    html::select_all(view, out, doc, sel.view());
    return out.size();
  }
  bool first(const tool::wstring& sel) { return html::select_first(view, doc, sel.view(), false, false) != nullptr; }
};

struct theirs {
  litehtml_bench::container container;
  litehtml::document::ptr doc = litehtml::document::createFromUTF8(page().c_str(), &container, &litehtml_bench::master_context());
  size_t all(const std::string& sel) { return doc->root()->select_all(sel).size(); }
  bool first(const std::string& sel) { return doc->root()->select_one(sel) != nullptr; }
};

ours& our_page() {
  static ours o;
  return o;
}
theirs& their_page() {
  static theirs t;
  return t;
}

size_t sink = 0;

// One draw: every row's query once, select_all or select_first.
struct our_draw {
  const query* q;
  bool all;
  tool::wstring sel{tool::chars(q->selector)};
  void draw() { sink += all ? our_page().all(sel) : size_t(our_page().first(sel)); }
};
struct their_draw {
  const query* q;
  bool all;
  std::string sel{q->selector};
  void draw() { sink += all ? their_page().all(sel) : size_t(their_page().first(sel)); }
};

struct row_result {
  std::string name;
  double ours, theirs;
};
std::vector<row_result>& results() {
  static std::vector<row_result> r;
  return r;
}

void register_rows() {
  for (const query& q : queries)
    for (bool all : {true, false}) {
      std::string name = std::string(all ? "select_all " : "select_first ") + q.name;
      benchmark::RegisterBenchmark(("BM_Ours " + name).c_str(), [&q, all](benchmark::State& state) {
        our_draw d{&q, all};
        for (auto _ : state) d.draw();
      })->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_Litehtml " + name).c_str(), [&q, all](benchmark::State& state) {
        their_draw d{&q, all};
        for (auto _ : state) d.draw();
      })->Unit(benchmark::kMicrosecond);
    }
  benchmark::RegisterBenchmark("BM_Ratios", [](benchmark::State& state) {
    for (auto _ : state) {
      results().clear();
      for (const query& q : queries)
        for (bool all : {true, false}) {
          our_draw o{&q, all};
          their_draw t{&q, all};
          int rounds = std::getenv("LX_BENCH_SMALL") ? 1 : 5;
          double to = 1e9, tt = 1e9;
          for (int k = 0; k < (std::getenv("LX_BENCH_SMALL") ? 1 : 5); ++k) {
            to = std::min(to, bench_ratio::seconds_for(o, rounds));
            tt = std::min(tt, bench_ratio::seconds_for(t, rounds));
          }
          results().push_back({std::string(all ? "select_all " : "select_first ") + q.name, to, tt});
        }
    }
  })->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  // Both engines must agree before any time counts.
  for (const query& q : queries) {
    size_t a = our_page().all(tool::wstring(tool::chars(q.selector)));
    size_t b = their_page().all(q.selector);
    if (a != b) {
      std::fprintf(stderr, "%s: ours found %zu elements, litehtml %zu\n", q.selector, a, b);
      return 1;
    }
  }
  register_rows();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double so = 0, st = 0;
  for (const row_result& r : results()) {
    std::printf("%-24s ours / litehtml = %.2f\n", r.name.c_str(), r.ours / r.theirs);
    so += r.ours;
    st += r.theirs;
  }
  if (st > 0) std::printf("%-24s ours / litehtml = %.2f%s\n", "all queries", so / st, so / st > 1.0 ? "  (goal 1.0)" : "");
  return sink == 0;
}
