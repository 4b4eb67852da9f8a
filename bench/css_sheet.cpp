// Style-sheet parsing speed: a generated sheet of about 2 MB shaped like real ones (common
// selectors, lengths, colours, url(), calc(), every at-rule, comments, non-ASCII text), made with
// a fixed seed, parsed into a fresh document's bag. Reports MB/s, rules/s and heap bytes per rule.
// No C or C++ sheet parser ships with the distribution to compare with: the speeds are printed as
// ratios to the reference run kept in bench/css_sheet_reference.txt (a Release build's figures).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <time.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "bench/reference_run.h"
#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "html/view/view.h"

namespace {

std::string generate_sheet(size_t target) {
  std::mt19937 rng(20261216);
  auto pick = [&](std::initializer_list<const char*> items) {
    return std::string(*(items.begin() + rng() % items.size()));
  };
  std::string s = "@const accent: #3366cc;\n@mixin pad(v) { padding: v; margin: 0 }\n"
                  "@keyframes spin { from { width: 0 } 50% { width: 10px } to { width: 20px } }\n"
                  "@font-face { font-family: \"Bench\"; src: url(bench.ttf); font-weight: 700 }\n"
                  "@image-map icons { src: url(icons.png); cells: 4 4; items: a b c d }\n";
  int n = 0;
  while (s.size() < target) {
    ++n;
    std::string sel = pick({"div", "p", "a", "li", "span", "td", "button", "input", "section", "nav"});
    switch (rng() % 4) {
      case 0: sel += "." + pick({"menu", "item", "active", "card", "title"}) + std::to_string(n % 50); break;
      case 1: sel = "#id" + std::to_string(n) + " > " + sel; break;
      case 2: sel += "[type=" + pick({"text", "checkbox", "radio"}) + "]"; break;
      default: sel = pick({"ul", "ol", "header"}) + " " + sel + ", " + sel + ".x"; break;
    }
    std::string body = "  color: " + pick({"#333", "#3366cc", "rgb(10,20,30)", "red", "transparent"}) + ";\n" +
                       "  width: " + std::to_string(rng() % 500) + pick({"px", "em", "%", "dip"}) + ";\n" +
                       "  margin: " + std::to_string(rng() % 20) + "px " + std::to_string(rng() % 20) + "px;\n";
    if (rng() % 3 == 0) body += "  background: url(images/bg" + std::to_string(n % 30) + ".png) no-repeat;\n";
    if (rng() % 4 == 0) body += "  height: calc(100% - " + std::to_string(rng() % 40) + "px);\n";
    if (rng() % 5 == 0) body += "  content: \"\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\";\n";
    if (rng() % 6 == 0) body += "  @pad(4px);\n";
    if (rng() % 7 == 0) body += "  font: bold 12px \"Segoe UI\", sans-serif !important;\n";
    std::string rule = sel + " {\n" + body + "}\n";
    if (rng() % 10 == 0) rule = "/* block " + std::to_string(n) + " */\n" + rule;
    if (rng() % 25 == 0) rule = "@media screen and (min-width: 600px) {\n" + rule + "}\n";
    if (rng() % 40 == 0) rule = "@supports (display: flex) {\n" + rule + "}\n";
    if (rng() % 200 == 0) rule += "@set set" + std::to_string(n) + " { a { color: red } }\n";
    s += rule;
  }
  return s;
}

std::map<std::string, double> reference_run() { return bench_reference::read("css_sheet_reference.txt"); }

// Processor time of the process: steadier than wall time on a machine shared with builds.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void parse_sheet(benchmark::State& state) {
  static const std::string text = generate_sheet(2 * 1024 * 1024);
  tool::wstring sheet(tool::chars(text.data(), text.size()));
  tool::handle<html::view> v(new html::view);
  size_t rules = 0;
  double heap_per_rule = 0, seconds = 0;
  for (auto _ : state) {
    tool::handle<html::document> d(new html::document("http://bench/page.html", 0));
    d->attach_view(v);
    size_t before = mallinfo2().uordblks;
    html::current_view_scope scope(v);
    double start = cpu_seconds();
    html::css_parser p(tool::string(""), sheet.view(), d, tool::string("http://bench/a.css"), 1);
    p.parse_sheet(tool::wchars(), false, nullptr);
    seconds += cpu_seconds() - start;
    rules = d->styles->rules.size();
    size_t after = mallinfo2().uordblks;
    heap_per_rule = rules ? double(after > before ? after - before : 0) / double(rules) : 0;
    v->messages.clear();
    d->unbind(v);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["rules/s"] = benchmark::Counter(double(rules) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["heap bytes/rule"] = heap_per_rule;
  state.counters["rules"] = double(rules);
  // Speeds over the parse alone (processor time), against the reference run.
  if (seconds <= 0) return;
  double mb_per_s = double(text.size()) * double(state.iterations()) / seconds / 1e6;
  double rules_per_s = double(rules) * double(state.iterations()) / seconds;
  std::map<std::string, double> ref = reference_run();
  if (ref.count("MB/s")) state.counters["MB/s vs reference"] = mb_per_s / ref["MB/s"];
  if (ref.count("rules/s")) state.counters["rules/s vs reference"] = rules_per_s / ref["rules/s"];
}
BENCHMARK(parse_sheet)->Unit(benchmark::kMillisecond);

}  // namespace
