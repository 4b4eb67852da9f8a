// Mouse moves delivered to script: a chain of 30 nested blocks on the offscreen script view, each
// block with an onMouse handler of its script object, against the same chain where each block
// carries a native recording behaviour instead. Every move travels both passes (60 element
// visits), so the engine side times the script delivery (object lookup, method call, the Event
// object's reads) and the reference the behaviour walk. "ratio" is script time over native time
// (goal: at most 3). LX_BENCH_SMALL=1 makes 2,000 moves: the test run checks the handler counts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/alternating_ratio.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/window_params.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/bindings/xview.h"

namespace {

constexpr int depth = 30;
constexpr int timed_moves = 100000, small_moves = 2000;

int moves_per_round() { return std::getenv("LX_BENCH_SMALL") ? small_moves : timed_moves; }

uint64_t& native_calls() {
  static uint64_t n = 0;
  return n;
}

class recording_behavior : public html::ctl {
 public:
  tool::chars name() const override { return tool::chars("recorder"); }
  bool on_mouse(html::view*, html::element*, html::event_mouse& evt) override {
    ++native_calls();
    return evt.code() == html::MOUSE_DOWN;  // reads the event as a handler would
  }
};

std::string chain_markup(bool with_script) {
  std::string m = "<html><body>";
  for (int i = 0; i < depth; ++i) m += "<div class=level>";
  m += "x";
  for (int i = 0; i < depth; ++i) m += "</div>";
  if (with_script)
    m += "<script type='text/vkscript'>var calls = 0;"
         "for (var level in $$(div.level)) level.onMouse = function(evt) { ++calls; return evt.type == 4; };"
         "</script>";
  return m + "</body></html>";
}

html::element* child_of(html::element* e, uint32_t t) {
  for (int i = 0; i < e->child_count(); ++i)
    if (html::node* c = e->child(i); c && c->is_element() && static_cast<html::element*>(c)->tag == t)
      return static_cast<html::element*>(c);
  return nullptr;
}

struct chain_page {
  tool::handle<vks::offscreen_xview> view;
  html::element* innermost = nullptr;

  explicit chain_page(bool with_script) {
    html::window_params p(html::window_frame);
    view = new vks::offscreen_xview(nullptr, {400, 300}, {96, 96}, p);
    html::current_view_scope scope(view);
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view->set_clock(10000);
    std::string m = chain_markup(with_script);
    view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                    tool::chars("file:///bench/dispatch.htm"));
    html::document* d = view->current_document();
    if (!d) return;
    view->flush_updates_now();
    d->layout_at_size(view, {400, 300});
    // Down the chain: the body, then each level's only block.
    html::element* e = child_of(d, html::tag::t_body);
    while (html::element* level = e ? child_of(e, html::tag::t_div) : nullptr) {
      if (!with_script) level->attach_behavior(view, new recording_behavior());
      innermost = e = level;
    }
  }
  ~chain_page() {
    html::current_view_scope scope(view);
    view->close();
  }
  // One round of moves at the innermost block, each through both passes of the chain.
  void draw() {
    html::current_view_scope scope(view);
    for (int i = moves_per_round(); i-- > 0;) {
      html::event_mouse evt(innermost, {5, 5}, 0, 0);
      evt.code_word = html::MOUSE_MOVE;
      view->dispatch_mouse(innermost, evt);
    }
  }
};

struct script_chain : chain_page {
  script_chain() : chain_page(true) {}
};
struct native_chain : chain_page {
  native_chain() : chain_page(false) {}
};

double last_ratio = 0;

void BM_ScriptHandlers(benchmark::State& state) {
  script_chain page;
  for (auto _ : state) page.draw();
}

void BM_NativeBehaviors(benchmark::State& state) {
  native_chain page;
  for (auto _ : state) page.draw();
}

void BM_Ratio(benchmark::State& state) {
  script_chain script;
  native_chain native;
  for (auto _ : state) last_ratio = bench_ratio::fastest_ratio(script, native, 1, 3);
  state.counters["ratio"] = last_ratio;
}

// What one round of each page calls: 2 passes × 30 levels per move.
bool counts_hold() {
  native_chain native;
  native_calls() = 0;
  native.draw();
  bool native_ok = native_calls() == uint64_t(moves_per_round()) * 2 * depth;
  script_chain script;
  script.draw();
  tool::wstring text(u"stdout.println(\"script calls\", calls);");
  script.view->eval_in_document(script.view->current_document(), tool::chars("count"), text.view());
  std::string expected = "script calls " + std::to_string(moves_per_round() * 2 * depth);
  bool script_ok = false;
  // Console lines go to the machine's first view, which the two pages share.
  for (const auto& m : script.view->vm->first_view->messages)
    if (std::string(tool::string(m.text.view()).c_str()).rfind(expected, 0) == 0) script_ok = true;
  std::printf("native calls %llu, script calls %s\n", (unsigned long long)native_calls(), script_ok ? "as expected" : "wrong");
  return native_ok && script_ok;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_ScriptHandlers", BM_ScriptHandlers)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("BM_NativeBehaviors", BM_NativeBehaviors)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("BM_Ratio", BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("%d moves over a %d-deep chain: script handlers take %.2f times the native behaviours' time (goal: at most 3)\n",
              moves_per_round(), depth, last_ratio);
  return counts_hold() ? 0 : 2;
}
