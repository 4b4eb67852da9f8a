// Paragraph analysis and shaping: a ~4 KB paragraph of Latin, Arabic, Hebrew, CJK and emoji
// through the engine (line breaks, bidi levels, scripts, fallback fonts, shaping into a text
// flow) against ICU and HarfBuzz called directly on the same fonts, chosen once. The last
// benchmark prints the engine's time over the direct one's (goal: at most 1.3).
#include <benchmark/benchmark.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/shaping_reference.h"
#include "gool/d2d/application.h"
#include "gool/d2d/font.h"
#include "gool/d2d/shape_text.h"
#include "gool/d2d/text_analysis.h"
#include "html/layout/run_reader.h"
#include "html/layout/text_flow.h"
#include "pal/text/analysis.h"
#include "tool/unicode.h"

namespace {

using shaping_reference::direct_state;
using shaping_reference::font_size;
using shaping_reference::paragraph;
using shaping_reference::sum_of;

d2d::application& app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return *a;
}

// The paragraph's font: the generic sans-serif family.
tool::handle<gool::font> base_font() {
  static tool::handle<gool::font> f = app().create_font(u"sans-serif", font_size, 400, false, true);
  return f;
}

// ---- The engine

// Analyses and shapes the paragraph into the flow: one run in the paragraph's font.
void engine_paragraph(const std::u16string& text, html::tflow::text_flow& flow,
                      const html::tflow::run_reader& view) {
  flow.text.size(0);
  flow.text.append(text.data(), text.size());
  d2d::text_analysis analysis(app(), view);
  html::tflow::text_span whole;
  whole.length = int32_t(text.size());
  whole.font = base_font();
  analysis.runs.append(whole);
  d2d::text_analyzer analyzer;
  analysis.analyze(analyzer, flow, nullptr, {});
  d2d::shape_text(view, flow);
}

// ---- ICU and HarfBuzz directly

// The fonts the engine used, in order of first use, as HarfBuzz fonts at the paragraph's size.
const std::vector<hb_font_t*>& fonts() {
  static const shaping_reference::direct_fonts f = [] {
    shaping_reference::direct_fonts d;
    tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow);
    html::tflow::run_records view;
    engine_paragraph(paragraph(), *flow, view);
    std::vector<const pal::text::face*> faces;
    for (const html::tflow::text_span& r : flow->spans) {
      auto* f = static_cast<d2d::font*>(r.font.ptr());
      bool seen = false;
      for (auto* x : faces) seen |= x == f->face();
      if (seen) continue;
      faces.push_back(f->face());
      d.add(f->face()->file(), f->face()->index());
    }
    return d;
  }();
  return f.fonts;
}

// Natural placements, or whole-pixel (GDI-compatible) ones at 120 pixels per inch.
void engine(benchmark::State& state, bool whole_pixels) {
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow);
  html::tflow::run_records view;
  if (whole_pixels) {
    view.defaults.style.rendering_mode = 1;
    view.ppi = 120;
  }
  engine_paragraph(paragraph(), *flow, view);
  state.counters["runs"] = double(flow->spans.size());
  state.counters["glyphs"] = double(flow->glyph_indices.size());
  state.counters["advance_sum"] = sum_of(flow->advances.head(), flow->advances.size());
  for (auto _ : state) {
    engine_paragraph(paragraph(), *flow, view);
    benchmark::DoNotOptimize(flow->advances.head());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(paragraph().size() * 2));
}
BENCHMARK_CAPTURE(engine, natural, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(engine, whole_pixels, true)->Unit(benchmark::kMicrosecond);

void direct(benchmark::State& state) {
  direct_state d(fonts());
  d.run();
  state.counters["glyphs"] = double(d.out.glyphs.size());
  state.counters["advance_sum"] = sum_of(d.out.advances.data(), d.out.advances.size());
  for (auto _ : state) {
    d.run();
    benchmark::DoNotOptimize(d.out.advances.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(paragraph().size() * 2));
}
BENCHMARK(direct)->Unit(benchmark::kMicrosecond);

// The two in turn on the same load; the ratio of their total times is printed.
void engine_over_direct(benchmark::State& state) {
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow);
  html::tflow::run_records view;
  direct_state d(fonts());
  shaping_reference::compare_in_turn(state, [&] {
    engine_paragraph(paragraph(), *flow, view);
    benchmark::DoNotOptimize(flow->advances.head());
  }, d);
}
BENCHMARK(engine_over_direct)->Unit(benchmark::kMicrosecond)->MinTime(2);

void print_ratio(benchmark::State& state) {
  for (auto _ : state) benchmark::ClobberMemory();
  shaping_reference::print_comparison("analysis and shaping");
}
BENCHMARK(print_ratio)->Iterations(1);

}  // namespace
