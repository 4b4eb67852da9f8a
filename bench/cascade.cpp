// Cascade speed: a generated document (fixed seed) of nested sections, lists, tables and inline
// runs with ids, classes and attributes, against 400 rules of ids, classes, attributes, states and
// descendant and child combinators. Rows: the first cascade of every element (fresh pool) and a
// restyle after a reset (pool filled), each at three sizes with a complexity fit, and a hostile
// row: a 2,000-deep chain against rules shaped like "a > b c" that make the matcher backtrack.
// Each row reports elements/s, the share of elements that took a sibling's style without a cascade
// and the share of cascades whose result was already pooled. No peer reads this style dialect, so
// the figures are absolute.
//
// Ratio rows, each the fastest of alternating rounds of processor time:
// - BM_LargeSheet: 2,000 elements under a sheet of 200,000 rules against the same elements under
//   2,000 rules (goal at most 5x), and the growth from 20,000 to 200,000 rules (goal at most 12).
// - BM_RestyleAfterChange: on 20,000 elements, the restyle after a class no rule names is set on
//   the body, after a class one rule names is set on one element, and after the hover state of
//   one element changes, each against the full cascade of the page (goals 1 %, 1 %, 5 %); the full
//   cascade's growth from 2,000 to 20,000 elements (goal at most 12), and each change's.
// LX_BENCH_SMALL=1 runs the ratio rows at a tenth of their sizes, for the test run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "html/css/css_parser.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "alternating_ratio.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/element_states.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/view/view.h"

namespace {

class quiet_view : public html::view {
 public:
  void debug_output(int, int, tool::wchars) override {}
};

// Counts cascades and sibling shares of the elements retyped to it (every plain element).
struct counting_class : html::element_class {
  mutable int64_t cascades = 0;
  mutable int64_t shared = 0;
  html::style* shared_sibling_style(html::element* self, html::view* v) const override {
    html::style* s = element_class::shared_sibling_style(self, v);
    if (s) ++shared;
    return s;
  }
  void compute_style(html::element* self, html::view* v, html::document* d) const override {
    ++cascades;
    element_class::compute_style(self, v, d);
  }
};

const char* const tags[] = {"div", "p", "span", "a", "li", "ul", "em", "b", "td", "section"};
const char* const classes[] = {"menu", "item", "active", "card", "title", "note", "big", "small", "x", "y"};

// About `elements` elements: sections of lists, tables and paragraphs with inline runs.
std::string generate_page(int elements) {
  std::mt19937 rng(20261217);
  std::string s = "<html><body>";
  int made = 2;
  auto attrs = [&](int n) {
    std::string a;
    if (rng() % 5 == 0) a += " id=i" + std::to_string(n);
    if (rng() % 2) a += std::string(" class=\"") + classes[rng() % 10] + (rng() % 3 ? "" : std::string(" ") + classes[rng() % 10]) + "\"";
    if (rng() % 7 == 0) a += " title=t" + std::to_string(rng() % 20);
    if (rng() % 11 == 0) a += " disabled";
    return a;
  };
  while (made < elements) {
    s += "<section" + attrs(made++) + ">";
    switch (rng() % 3) {
      case 0: {
        s += "<ul class=menu>";
        ++made;
        for (int i = 0, n = 3 + int(rng() % 12); i < n; ++i, made += 2)
          s += "<li" + attrs(made) + "><a href=#" + std::to_string(i) + ">item</a></li>";
        s += "</ul>";
        break;
      }
      case 1: {
        s += "<table><tbody>";
        made += 2;
        for (int r = 0, rows = 2 + int(rng() % 6); r < rows; ++r) {
          s += "<tr>";
          ++made;
          for (int c = 0; c < 4; ++c, ++made) s += "<td" + attrs(made) + ">cell</td>";
          s += "</tr>";
        }
        s += "</tbody></table>";
        break;
      }
      default:
        for (int i = 0, n = 2 + int(rng() % 5); i < n; ++i) {
          std::string p_attrs = attrs(made), b_attrs = attrs(made + 1);
          s += "<p" + p_attrs + ">text <em>em</em> <b" + b_attrs + ">bold</b> <span>s</span></p>";
          made += 4;
        }
    }
    s += "</section>";
  }
  return s + "</body></html>";
}

// 400 rules: ids, classes, attributes, states, descendant and child combinators.
std::string generate_rules(int count) {
  std::mt19937 rng(17);
  std::string s;
  for (int n = 0; n < count; ++n) {
    std::string sel;
    switch (n % 8) {
      case 0: sel = "#i" + std::to_string(rng() % 4000); break;
      case 1: sel = std::string(".") + classes[rng() % 10]; break;
      case 2: sel = std::string(tags[rng() % 10]) + "[title=t" + std::to_string(rng() % 20) + "]"; break;
      case 3: sel = std::string(tags[rng() % 10]) + (rng() % 2 ? ":hover" : ":disabled"); break;
      case 4: sel = std::string("section .") + classes[rng() % 10] + " " + tags[rng() % 10]; break;
      case 5: sel = std::string("ul.menu > li") + (rng() % 2 ? " > a" : " a"); break;
      case 6: sel = std::string(tags[rng() % 10]) + " > " + tags[rng() % 10] + "." + classes[rng() % 10]; break;
      default: sel = std::string("td:first-child, p:not(.") + classes[rng() % 10] + ") b"; break;
    }
    s += sel + " { color: #" + std::to_string(100000 + rng() % 899999) + "; margin-left: " + std::to_string(rng() % 9) +
         "px; font-weight: " + std::to_string(100 * (1 + rng() % 9)) + " }\n";
  }
  return s;
}

// Rules of a large framework sheet: each keys its rightmost compound on a name of its own (a class,
// an id, a tag with a class), with states and combinators around it; the page names none of them.
std::string framework_rules(int count) {
  std::string s;
  for (int n = 0; n < count; ++n) {
    std::string name = "w" + std::to_string(n);
    std::string sel;
    switch (n % 6) {
      case 0: sel = "." + name; break;
      case 1: sel = "#" + name; break;
      case 2: sel = std::string(tags[n % 10]) + "." + name; break;
      case 3: sel = "section ." + name + " > ." + name + "x"; break;
      case 4: sel = "a." + name + ":hover"; break;
      default: sel = "ul.menu li." + name + ":first-child"; break;
    }
    s += sel + " { color: #" + std::to_string(100000 + n % 899999) + "; padding-top: " + std::to_string(n % 7) + "px }\n";
  }
  return s;
}

// A 2,000-deep chain of alternating A and B elements ending in C, with rules like "a > b c".
std::string hostile_page(int depth) {
  std::string s = "<html><body>";
  for (int i = 0; i < depth; ++i) s += i % 2 ? "<b>" : "<i>";
  s += "<em>leaf</em>";
  for (int i = depth; i-- > 0;) s += i % 2 ? "</b>" : "</i>";
  return s + "</body></html>";
}
std::string hostile_rules() {
  return "i > b em { color: red } b > i > b em { color: blue } i b i > b > i em { font-weight: 700 } "
         "u > i em { color: green } i > u em { margin-left: 3px } b i b i b i u em { color: lime }";
}

struct built {
  tool::handle<quiet_view> view{new quiet_view};
  tool::handle<html::document> doc{new html::document("http://bench/page.html", html::tag::t_html)};
  std::vector<html::element*> elements;

  built(const std::string& page, const std::string& rules, const counting_class& cls) {
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                     tool::chars("http://bench/page.html"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    tool::wstring sheet(tool::chars(rules.data(), rules.size()));
    html::css_parser p(tool::string(""), sheet.view(), doc, tool::string("http://bench/a.css"), 1);
    p.parse_sheet(tool::wchars(), false, nullptr);
    std::vector<html::element*> stack{doc.ptr()};
    while (!stack.empty()) {
      html::element* e = stack.back();
      stack.pop_back();
      elements.push_back(e);
      if (e->ops() == &html::element_class::instance()) e->retype(cls);  // documents keep their class
      for (int i = e->child_count(); i-- > 0;)
        if (html::node* c = e->child(i); c && c->is_element()) stack.push_back(static_cast<html::element*>(c));
    }
  }
  ~built() { doc->unbind(view); }
  void reset() {
    for (html::element* e : elements) e->reset_style();
  }
};

void report(benchmark::State& state, const counting_class& cls, const built& b, int64_t styled, size_t pool_before) {
  state.counters["elements/s"] = benchmark::Counter(double(styled), benchmark::Counter::kIsRate);
  state.counters["elements"] = double(b.elements.size());
  int64_t looked = cls.cascades + cls.shared;
  state.counters["sibling_share"] = looked ? double(cls.shared) / double(looked) : 0;
  double added = double(b.doc->styles->styles.size() - pool_before);
  state.counters["pool_hits"] = cls.cascades ? 1 - added / double(cls.cascades) : 0;
}

void BM_FirstCascade(benchmark::State& state) {
  std::string page = generate_page(int(state.range(0))), rules = generate_rules(400);
  counting_class cls;
  int64_t styled = 0;
  size_t added = 0;
  int64_t elements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto* b = new built(page, rules, cls);
      elements = int64_t(b->elements.size());
      state.ResumeTiming();
      b->doc->style_descendants(b->view);
      state.PauseTiming();
      added += b->doc->styles->styles.size();
      styled += elements;
      delete b;
    }
    state.ResumeTiming();
  }
  state.counters["elements/s"] = benchmark::Counter(double(styled), benchmark::Counter::kIsRate);
  state.counters["elements"] = double(elements);
  int64_t looked = cls.cascades + cls.shared;
  state.counters["sibling_share"] = looked ? double(cls.shared) / double(looked) : 0;
  state.counters["pool_hits"] = cls.cascades ? 1 - double(added) / double(cls.cascades) : 0;
  state.SetComplexityN(elements);
}

void BM_RestyleAfterReset(benchmark::State& state) {
  std::string page = generate_page(int(state.range(0))), rules = generate_rules(400);
  counting_class cls;
  built b(page, rules, cls);
  b.doc->style_descendants(b.view);
  cls.cascades = cls.shared = 0;
  size_t pool_before = b.doc->styles->styles.size();
  int64_t styled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    b.doc->style_descendants(b.view);
    styled += int64_t(b.elements.size());
  }
  report(state, cls, b, styled, pool_before);
  state.SetComplexityN(int64_t(b.elements.size()));
}

void BM_HostileChain(benchmark::State& state) {
  counting_class cls;
  built b(hostile_page(int(state.range(0))), hostile_rules(), cls);
  size_t pool_before = 0;
  int64_t styled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    b.doc->style_descendants(b.view);
    styled += int64_t(b.elements.size());
  }
  report(state, cls, b, styled, pool_before);
}

bool small_run() { return std::getenv("LX_BENCH_SMALL") != nullptr; }

// Styles every element that has no style, in document order, as layout asks for them.
void restyle_pending(built& b) {
  b.view->do_idle_now();
  for (html::element* e : b.elements) e->used_style(b.view, b.doc.ptr(), 0);
}

// The fastest of `tries` rounds of calls of the step, in processor seconds per call; a round makes
// as many calls as take about 20 ms, one at least.
double fastest_per_call(const std::function<void()>& step, int tries) {
  double t0 = bench_ratio::cpu_seconds();
  step();
  double once = bench_ratio::cpu_seconds() - t0;
  int rounds = once > 0.02 ? 1 : once > 0 ? std::min(1000, int(0.02 / once) + 1) : 1000;
  double best = 1e9;
  for (int k = 0; k < tries; ++k) {
    double t0 = bench_ratio::cpu_seconds();
    for (int i = 0; i < rounds; ++i) step();
    best = std::min(best, bench_ratio::cpu_seconds() - t0);
  }
  return best / rounds;
}

double full_cascade_seconds(built& b, int tries) {
  return fastest_per_call([&b] {
    b.reset();
    restyle_pending(b);
  }, tries);
}

void BM_LargeSheet(benchmark::State& state) {
  const int elements = 2000, base = 2000, large = small_run() ? 20000 : 200000;
  std::string page = generate_page(elements), rules = generate_rules(base);
  counting_class cls;
  built small_sheet(page, rules, cls);
  built tenth(page, rules + framework_rules(large / 10 - base), cls);
  built large_sheet(page, rules + framework_rules(large - base), cls);
  for (built* b : {&small_sheet, &tenth, &large_sheet}) restyle_pending(*b);
  double ratio = 0, growth = 0;
  for (auto _ : state) {
    double t_small = 1e9, t_tenth = 1e9, t_large = 1e9;
    for (int k = 0; k < 3; ++k) {
      t_small = std::min(t_small, full_cascade_seconds(small_sheet, 1));
      t_tenth = std::min(t_tenth, full_cascade_seconds(tenth, 1));
      t_large = std::min(t_large, full_cascade_seconds(large_sheet, 1));
    }
    ratio = t_large / t_small;
    growth = t_large / t_tenth;
    std::printf("cascade of %d elements: %d rules %.1f ms, %d rules %.1f ms, %d rules %.1f ms\n", elements, base,
                t_small * 1e3, large / 10, t_tenth * 1e3, large, t_large * 1e3);
    std::printf("rule matching: %d rules / %d rules = %.2fx (goal <= 5x); growth x10 rules = %.2f (goal <= 12)\n",
                large, base, ratio, growth);
  }
  state.counters["ratio"] = ratio;
  state.counters["growth"] = growth;
}

// One page with its changes: the body's class, a class one rule names on one element, the hover
// state of one element; each step makes a change and restyles what it left unstyled.
struct change_cases {
  counting_class cls;
  built b;
  html::element* body = nullptr;
  html::element* lone = nullptr;
  html::element* hovered = nullptr;
  bool body_on = false, lone_on = false, hover_on = false;

  explicit change_cases(int elements)
      : b(generate_page(elements), generate_rules(400) + ".lone-rule { color: #123456; padding-left: 2px }\n", cls) {
    restyle_pending(b);
    body = b.doc->first_element_child();
    while (body && body->tag_id() != html::tag::t_body) body = body->next_element_sibling();
    // The one element of the class, and the hovered one: past the middle of the page, elements whose
    // rules test the hover state.
    std::vector<html::element*> hover_tested;
    for (size_t i = b.elements.size() / 2; i < b.elements.size(); ++i) {
      html::element* e = b.elements[i];
      if (!lone && e->tag_id() == html::tag::t_p) lone = e;
      if (e->state_dependencies & html::state_hover) hover_tested.push_back(e);
    }
    if (!hover_tested.empty()) hovered = hover_tested[hover_tested.size() / 2];
    if (!lone) lone = b.elements[b.elements.size() / 2 + 1];
  }

  void toggle_body_class() {
    body_on = !body_on;
    body->set_attribute(html::attribute_names::a_class, tool::wstring(body_on ? u"no-rule-names-this" : u""), b.view);
    restyle_pending(b);
  }
  void toggle_lone_class() {
    lone_on = !lone_on;
    lone->set_attribute(html::attribute_names::a_class, tool::wstring(lone_on ? u"lone-rule" : u""), b.view);
    restyle_pending(b);
  }
  void toggle_hover() {
    hover_on = !hover_on;
    if (hover_on)
      html::set_state(hovered, b.view, html::state_hover);
    else
      html::clear_state(hovered, b.view, html::state_hover);
    restyle_pending(b);
  }
};

void BM_RestyleAfterChange(benchmark::State& state) {
  const int elements = small_run() ? 2000 : 20000;
  change_cases big(elements), tenth(elements / 10);
  struct row {
    const char* name;
    void (change_cases::*step)();
    double goal;
  } rows[] = {{"a class no rule names", &change_cases::toggle_body_class, 0.01},
              {"a class one rule names on one element", &change_cases::toggle_lone_class, 0.01},
              {"hover over one element", &change_cases::toggle_hover, 0.05}};
  for (auto _ : state) {
    double full = 1e9, full_tenth = 1e9;
    for (int k = 0; k < 3; ++k) {
      full = std::min(full, full_cascade_seconds(big.b, 1));
      full_tenth = std::min(full_tenth, full_cascade_seconds(tenth.b, 1));
    }
    std::printf("full cascade of %zu elements %.2f ms, of %zu: %.2f ms; growth x10 elements = %.2f (goal <= 12)\n",
                big.b.elements.size(), full * 1e3, tenth.b.elements.size(), full_tenth * 1e3, full / full_tenth);
    for (const row& r : rows) {
      if (r.step == &change_cases::toggle_hover && (!big.hovered || !tenth.hovered)) continue;
      double t = fastest_per_call([&] { (big.*r.step)(); }, 5);
      double t_tenth = fastest_per_call([&] { (tenth.*r.step)(); }, 5);
      double share = t / full;
      // The change restyles a fixed number of elements; what grows with the page is asking every
      // element for its style afterwards, as layout does.
      std::printf("restyle after %s: %.3f ms = %.2f %% of the full cascade (goal <= %.0f %%); x10 elements: %.2f\n",
                  r.name, t * 1e3, share * 100, r.goal * 100, t / t_tenth);
      state.counters[std::string(r.name)] = share;
    }
  }
}

}  // namespace

BENCHMARK(BM_LargeSheet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RestyleAfterChange)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstCascade)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_RestyleAfterReset)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_HostileChain)->Arg(2000)->Unit(benchmark::kMillisecond);
