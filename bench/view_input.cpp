// Mouse moves over a laid-out page: 24 groups, each a stem of 10 nested blocks holding 10 chains of
// 20 nested blocks (5,040 elements, 30 deep), every chain a 4-pixel row of an offscreen view of
// 1280 × 1024 on a manual clock. No style depends on the hover, so the moves time the input path
// and not the restyle a ":hover" rule asks for. Every element carries a recording behaviour, and
// each of the 100,000 moves lands on another row (in a scrambled order), so the hover changes
// every time: the leave pair runs up to the common ancestor (the stem within a group, else the
// body) and the enter pair down again, with the hover state set and cleared on the way. No library
// of the distribution dispatches document events, so the rates are printed beside the reference
// run kept in bench/view_input_reference.txt (a ratio above 1 is faster than the reference).
// LX_BENCH_SMALL=1 makes 2,000 moves: the test run checks that every move changes the hover.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/alternating_ratio.h"
#include "bench/reference_run.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"

namespace {

constexpr int view_width = 1280, view_height = 1024;
constexpr int groups = 24, stem_depth = 10, chains = 10, chain_depth = 20, row_height = 4;
constexpr int rows = groups * chains;
constexpr int elements = groups * (stem_depth + chains * chain_depth);
constexpr int timed_moves = 100000, small_moves = 2000;

// Counts what it is offered, by code, for the whole page.
struct tally {
  uint64_t calls = 0;
  uint64_t by_code[256] = {};
};
tally& counts() {
  static tally t;
  return t;
}

class recording_behavior : public html::ctl {
 public:
  tool::chars name() const override { return tool::chars("recorder"); }
  bool on_mouse(html::view*, html::element*, html::event_mouse& evt) override {
    tally& t = counts();
    ++t.calls;
    ++t.by_code[evt.code() & 0xFF];
    return false;
  }
};

class bench_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request*) override { return false; }
};

std::string page_markup() {
  std::string m = "<html><head><style>div { margin:0; padding:0 }</style></head><body style='margin:0'>";
  for (int g = 0; g < groups; ++g) {
    for (int i = 0; i < stem_depth; ++i) m += "<div>";
    for (int c = 0; c < chains; ++c) {
      for (int i = 0; i < chain_depth - 1; ++i) m += "<div>";
      m += "<div style='height:" + std::to_string(row_height) + "px'></div>";
      for (int i = 0; i < chain_depth - 1; ++i) m += "</div>";
    }
    for (int i = 0; i < stem_depth; ++i) m += "</div>";
  }
  return m + "</body></html>";
}

struct input_page {
  tool::handle<bench_view> view{new bench_view(nullptr, {view_width, view_height}, {96, 96})};
  int behaviors = 0;

  input_page() {
    html::current_view_scope scope(view);
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view->set_clock(10000);
    std::string m = page_markup();
    view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                    tool::chars("file:///bench/input.htm"));
    html::document* d = view->current_document();
    if (!d) return;
    view->flush_updates_now();
    d->layout_at_size(view, {view_width, view_height});
    attach(d);
    view->flush_updates_now();
    d->layout_at_size(view, {view_width, view_height});
  }
  ~input_page() {
    html::current_view_scope scope(view);
    view->close();
  }
  // A recorder on every block below the body, without recursion.
  void attach(html::element* root) {
    tool::array<html::element*> stack;
    stack.push(root);
    while (!stack.is_empty()) {
      html::element* e = stack.pop();
      if (e->tag == html::tag::t_div) {
        e->attach_behavior(view, new recording_behavior());
        ++behaviors;
      }
      for (int i = e->child_count(); i-- > 0;)
        if (html::node* c = e->child(i); c && c->is_element()) stack.push(static_cast<html::element*>(c));
    }
  }
  // The middle of a row, in view coordinates.
  static gool::geom::point_t<int> row_point(int row) { return {view_width / 2, row * row_height + row_height / 2}; }
  bool move(gool::geom::point_t<int> pt) {
    html::current_view_scope scope(view);
    return view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, pt);
  }
};

std::map<std::string, double>& figures() {
  static std::map<std::string, double> f;
  return f;
}

// 100,000 moves, each to another row; moves and behaviour calls per second of processor time.
void BM_HoverMoves(benchmark::State& state) {
  input_page p;
  uint32_t row = 0;
  auto next_row = [&] {
    row = (row * 97 + 31) % rows;  // 97 is prime to 240: every row, in a scrambled order
    return int(row);
  };
  for (int i = 0; i < 1000; ++i) p.move(input_page::row_point(next_row()));  // warming
  counts() = tally();
  double seconds = 0;
  int hover_changes = 0;
  for (auto _ : state) {
    const html::element* before = p.view->hover_element.ptr();
    double t0 = bench_ratio::cpu_seconds();
    p.move(input_page::row_point(next_row()));
    seconds += bench_ratio::cpu_seconds() - t0;
    if (p.view->hover_element.ptr() != before) ++hover_changes;
  }
  const double moves = double(state.iterations());
  figures()["behaviors"] = p.behaviors;
  figures()["hover-changes"] = hover_changes;
  figures()["moves-made"] = moves;
  if (seconds > 0) {
    state.counters["moves_per_s"] = moves / seconds;
    state.counters["calls_per_s"] = double(counts().calls) / seconds;
    figures()["moves"] = moves / seconds;
    figures()["calls"] = double(counts().calls) / seconds;
  }
  state.counters["calls_per_move"] = moves > 0 ? double(counts().calls) / moves : 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_HoverMoves", BM_HoverMoves)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(std::getenv("LX_BENCH_SMALL") ? small_moves : timed_moves);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::map<std::string, double> ref = bench_reference::read("view_input_reference.txt");
  auto& f = figures();
  std::printf("page: %d elements with a recording behaviour (goal %d); hover changed on %.0f of %.0f moves\n",
              int(f["behaviors"]), elements, f["hover-changes"], f["moves-made"]);
  for (const char* name : {"moves", "calls"}) {
    auto v = f.find(name);
    if (v == f.end()) continue;
    auto r = ref.find(name);
    if (r != ref.end())
      std::printf("%-6s %.0f per second (reference run %.0f, ratio %.2f)\n", name, v->second, r->second,
                  v->second / r->second);
    else
      std::printf("%-6s %.0f per second\n", name, v->second);
  }
  // A page that lost its recorders, or moves that stopped changing the hover, would not measure
  // what the figures say.
  if (int(f["behaviors"]) != elements || f["hover-changes"] < f["moves-made"]) return 2;
  return 0;
}
