// Style animations on a generated page (bench/animation_bench_page.h): 2,000 tiles, 1,000 of them
// transitioning colour, width and transform after a class change and 200 running keyframe
// animations, on an offscreen view of 1280 × 1024 whose clock is set by hand. Each frame moves
// the clock 16 ms on; timed apart by processor time are the tick (the animation timer: every due
// animation stepped, its values written into the used style and compared, the updates it asked
// for flushed) and the frame's repaint. No library of the distribution runs CSS animations
// without a display, so the figures are printed beside the reference run kept in
// bench/animation_reference.txt.
// LX_ANIMATION_PAGE=FILE writes the page, for a look with tools/render_page --frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench/reference_run.h"
#include "bench/alternating_ratio.h"
#include "bench/animation_bench_page.h"
#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "html/css/master_style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/paint/animation.h"
#include "html/view/offscreen_view.h"

namespace {

constexpr int view_width = 1280, view_height = 1024;
constexpr uint32_t frame_ms = 16;
// Frames timed per run: 6.4 s of animation, well inside the shortest transition.
constexpr int timed_frames = 400;

int64_t sink = 0;

const animation_page::generated& generated_page() {
  static const animation_page::generated g = [] {
    animation_page::generated p = animation_page::page();
    if (const char* file = std::getenv("LX_ANIMATION_PAGE")) std::ofstream(file, std::ios::binary) << p.markup;
    return p;
  }();
  return g;
}

d2d::application* graphics() {
  static tool::handle<d2d::application> app = d2d::create_application();
  return app.ptr();
}

// Prints nothing, loads nothing and keeps no log of the steps (the offscreen view's own log
// would grow by a thousand entries a tick).
class bench_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request*) override { return false; }
  void animation_stepped(uint32_t, html::element*, html::animation*, int32_t) override {}
};

// The page parsed, styled, laid out and painted once at clock 0 (the keyframe animations start
// with the first styling), then marked loaded and every mover switched "on" at 16 ms, which
// starts its transitions.
struct animated_page {
  tool::handle<bench_view> view{new bench_view(graphics(), {view_width, view_height}, {96, 96})};
  tool::handle<html::document> doc{new html::document("file:///bench/animation.html", html::tag::t_html)};
  uint32_t clock = 0;

  animated_page() {
    html::current_view_scope scope(view);
    html::master_style_bag();
    view->set_clock(0);
    doc->attach_view(view);
    view->root_element = doc.ptr();
    const std::string& markup = generated_page().markup;
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///bench/animation.html"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    view->flush_updates_now();
    doc->layout_at_size(view, {view_width, view_height});
    view->paint();
    doc->load_state = 1;
    clock = frame_ms;
    view->set_clock(clock);
    for (int i : generated_page().movers) {
      std::u16string id = u"e";
      for (char c : std::to_string(i)) id += char16_t(c);
      html::element* e = doc->element_by_id(tool::wchars(id.data(), id.size()));
      if (!e) continue;
      tool::wstring cls = e->attributes.get(html::attribute_names::a_class);
      cls += u" on";
      e->attributes.set(html::attribute_names::a_class, cls);
      view->schedule_element_update(e);
    }
    view->do_idle_now();
    view->update_layout_now(false);
    view->paint();
  }
  ~animated_page() {
    html::current_view_scope scope(view);
    view->stop_all_animations();
    doc->unbind(view);
  }

  // Elements with at least one animation, and the animations on their chains.
  int animating_elements() const { return int(view->animating_elements.size()); }
  int animations() const {
    int n = 0;
    for (size_t i = 0; i < view->animating_elements.size(); ++i)
      for (html::animation* a = view->animating_elements[i]->rare().animations.ptr(); a; a = a->next.ptr()) ++n;
    return n;
  }

  void tick() {
    html::current_view_scope scope(view);
    clock += frame_ms;
    view->set_clock(clock);
    view->on_animation_timer();
  }
  void repaint() {
    html::current_view_scope scope(view);
    view->paint();
    sink += int64_t(view->picture()->pixels()[size_t(view_width) * 300 + 300]);
  }
};

std::map<std::string, double>& figures() {
  static std::map<std::string, double> f;
  return f;
}

// Frames of the page: each tick and each repaint timed apart, both in ms per frame.
void BM_Frames(benchmark::State& state) {
  animated_page p;
  for (int i = 0; i < 4; ++i) {  // warming: the first steps make the tracks' caches
    p.tick();
    p.repaint();
  }
  const int started = p.animations();
  double tick_seconds = 0, paint_seconds = 0;
  for (auto _ : state) {
    double t0 = bench_ratio::cpu_seconds();
    p.tick();
    double t1 = bench_ratio::cpu_seconds();
    p.repaint();
    tick_seconds += t1 - t0;
    paint_seconds += bench_ratio::cpu_seconds() - t1;
  }
  const double n = double(state.iterations());
  state.counters["animations"] = started;
  state.counters["still running"] = p.animations();
  figures()["animations"] = started;
  figures()["animations-left"] = p.animations();
  if (n > 0) {
    state.counters["tick_ms"] = tick_seconds * 1000 / n;
    state.counters["repaint_ms"] = paint_seconds * 1000 / n;
    figures()["tick"] = tick_seconds * 1000 / n;
    figures()["repaint"] = paint_seconds * 1000 / n;
  }
}

std::map<std::string, double> reference() { return bench_reference::read("animation_reference.txt"); }

}  // namespace

BENCHMARK(BM_Frames)->Unit(benchmark::kMillisecond)->Iterations(timed_frames);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::map<std::string, double> ref = reference();
  auto& f = figures();
  if (f.count("animations"))
    std::printf("animations running: %.0f after the toggle, %.0f after the timed frames (goal %d)\n",
                f["animations"], f["animations-left"], animation_page::movers + animation_page::spinners);
  for (const char* name : {"tick", "repaint"}) {
    auto v = f.find(name);
    if (v == f.end()) continue;
    auto r = ref.find(name);
    if (r != ref.end())
      std::printf("%-8s %.3f ms per frame (reference run %.3f ms, ratio %.2f)\n", name, v->second, r->second,
                  v->second / r->second);
    else
      std::printf("%-8s %.3f ms per frame\n", name, v->second);
  }
  // Fewer animations than the page starts means the style-change hook lost some: the figures
  // would not measure what they say.
  if (f.count("animations") && f["animations-left"] < animation_page::movers + animation_page::spinners) return 2;
  return sink == 0;
}
