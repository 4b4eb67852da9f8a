// Paragraph analysis and shaping on the GDI+ backend: the text benchmarks' paragraph through
// gdi::text_analysis (items, breakpoints, fallback fonts, shaping and placing through the
// Uniscribe stand-in) against ICU and HarfBuzz called directly on the same fonts. The last
// benchmark prints the engine's time over the direct one's (goal: at most 1.3).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/shaping_reference.h"
#include "gool/gdi/application.h"
#include "gool/gdi/font.h"
#include "gool/gdi/text_analysis.h"
#include "html/layout/run_reader.h"
#include "html/layout/text_flow.h"

namespace {

using shaping_reference::direct_state;
using shaping_reference::font_size;
using shaping_reference::paragraph;

gdi::application& app() {
  static tool::handle<gdi::application> a = gdi::create_application();
  return *a;
}

tool::handle<gool::font> base_font() {
  static tool::handle<gool::font> f = app().create_font(u"sans-serif", font_size, 400, false, true);
  return f;
}

// Analyses and shapes the paragraph into the flow: one run in the paragraph's font.
void engine_paragraph(html::tflow::text_flow& flow, const html::tflow::run_reader& view) {
  const std::u16string& text = paragraph();
  flow.text.size(0);
  flow.text.append(text.data(), text.size());
  gdi::text_analysis analysis(app(), view);
  html::tflow::text_span whole;
  whole.length = int32_t(text.size());
  whole.font = base_font();
  analysis.runs.append(whole);
  analysis.analyze(flow, nullptr, u"en");
  analysis.shape(flow);
}

// The fonts the engine used, in order of first use.
const std::vector<hb_font_t*>& fonts() {
  static const shaping_reference::direct_fonts f = [] {
    shaping_reference::direct_fonts d;
    tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow);
    html::tflow::run_records view;
    view.defaults.font = base_font();
    engine_paragraph(*flow, view);
    std::vector<const pal::text::face*> faces;
    for (const html::tflow::text_span& r : flow->spans) {
      auto* f = static_cast<gdi::font*>(r.font.ptr());
      if (!f || !f->hfont || !f->hfont->face) continue;
      const pal::text::face* face = f->hfont->face;
      bool seen = false;
      for (auto* x : faces) seen |= x == face;
      if (seen) continue;
      faces.push_back(face);
      d.add(face->file(), face->index());
    }
    return d;
  }();
  return f.fonts;
}

void engine(benchmark::State& state) {
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow);
  html::tflow::run_records view;
  view.defaults.font = base_font();
  engine_paragraph(*flow, view);
  state.counters["runs"] = double(flow->spans.size());
  state.counters["glyphs"] = double(flow->glyph_indices.size());
  for (auto _ : state) {
    engine_paragraph(*flow, view);
    benchmark::DoNotOptimize(flow->advances.head());
  }
}
BENCHMARK(engine)->Unit(benchmark::kMicrosecond);

void direct(benchmark::State& state) {
  direct_state d(fonts());
  d.run();
  state.counters["glyphs"] = double(d.out.glyphs.size());
  for (auto _ : state) {
    d.run();
    benchmark::DoNotOptimize(d.out.advances.data());
  }
}
BENCHMARK(direct)->Unit(benchmark::kMicrosecond);

// The two in turn on the same load; the ratio of their total times is printed.
void engine_over_direct(benchmark::State& state) {
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow);
  html::tflow::run_records view;
  view.defaults.font = base_font();
  direct_state d(fonts());
  shaping_reference::compare_in_turn(state, [&] {
    engine_paragraph(*flow, view);
    benchmark::DoNotOptimize(flow->advances.head());
  }, d);
}
BENCHMARK(engine_over_direct)->Unit(benchmark::kMicrosecond)->MinTime(2);

void print_ratio(benchmark::State& state) {
  for (auto _ : state) benchmark::ClobberMemory();
  shaping_reference::print_comparison("GDI+ analysis and shaping");
}
BENCHMARK(print_ratio)->Iterations(1);

}  // namespace
