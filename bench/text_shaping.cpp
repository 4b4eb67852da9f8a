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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/font.h"
#include "gool/d2d/shape_text.h"
#include "gool/d2d/text_analysis.h"
#include "html/layout/run_reader.h"
#include "html/layout/text_flow.h"
#include "pal/text/analysis.h"
#include "tool/unicode.h"

namespace {

constexpr float font_size = 16;

// Sentences of each script, repeated in turn up to 2,048 UTF-16 units.
const std::u16string& paragraph() {
  static const std::u16string text = [] {
    const char16_t* parts[] = {
        u"The quick brown fox jumps over the lazy dog; office affairs fluctuate. ",
        u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645\u060C "
        u"\u0647\u0630\u0647 \u062C\u0645\u0644\u0629 \u0639\u0631\u0628\u064A\u0629 "
        u"\u0642\u0635\u064A\u0631\u0629 123. ",
        u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD, \u05D6\u05D4 \u05DE\u05E9\u05E4\u05D8 "
        u"\u05D1\u05E2\u05D1\u05E8\u05D9\u05EA. ",
        u"\u4F60\u597D\u4E16\u754C\uFF0C\u8FD9\u662F\u4E00\u4E2A\u4E2D\u6587\u53E5\u5B50\u3002"
        u"\u65E5\u672C\u8A9E\u306E\u6587\u3082\u3042\u308A\u307E\u3059\u3002 ",
        u"Emoji \U0001F600 \U0001F680 \U0001F468\u200D\U0001F469\u200D\U0001F467 and more text. ",
    };
    std::u16string t;
    for (size_t i = 0; t.size() < 2048; ++i) t += parts[i % 5];
    return t;
  }();
  return text;
}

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
struct direct_fonts {
  std::vector<hb_font_t*> fonts;
  direct_fonts() {
    tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow);
    html::tflow::run_records view;
    engine_paragraph(paragraph(), *flow, view);
    std::vector<const pal::text::face*> faces;
    for (const html::tflow::text_span& r : flow->runs) {
      auto* f = static_cast<d2d::font*>(r.font.ptr());
      bool seen = false;
      for (auto* x : faces) seen |= x == f->face();
      if (seen) continue;
      faces.push_back(f->face());
      hb_blob_t* blob = hb_blob_create_from_file(f->face()->file().c_str());
      hb_face_t* face = hb_face_create(blob, unsigned(f->face()->index()));
      hb_blob_destroy(blob);
      hb_font_t* font = hb_font_create(face);
      hb_face_destroy(face);
      fonts.push_back(font);
    }
  }
};

const direct_fonts& fonts() {
  static const direct_fonts f;
  return f;
}

struct direct_output {
  std::vector<uint8_t> breakpoints, levels;
  std::vector<uint16_t> glyphs, clusters;
  std::vector<float> advances, x_offsets, y_offsets;
};

bool neutral(UScriptCode s) { return s == USCRIPT_COMMON || s == USCRIPT_INHERITED; }

// Line breaks, bidi levels, script runs and per-character fonts with ICU and HarfBuzz alone, then
// one shaping call per run of one script, level and font.
void direct_paragraph(const std::u16string& text, UBreakIterator* breaks, UBiDi* bidi,
                      hb_buffer_t* buf, direct_output& out) {
  const UChar* t = reinterpret_cast<const UChar*>(text.data());
  int32_t n = int32_t(text.size());
  UErrorCode err = U_ZERO_ERROR;
  out.breakpoints.assign(size_t(n), 0x0A);
  ubrk_setText(breaks, t, n, &err);
  for (int32_t p = ubrk_following(breaks, 0); p != UBRK_DONE; p = ubrk_next(breaks)) {
    uint8_t c = ubrk_getRuleStatus(breaks) >= UBRK_LINE_HARD ? 3 : 1;
    if (p < n) out.breakpoints[size_t(p)] = uint8_t((out.breakpoints[size_t(p)] & ~3) | c);
    out.breakpoints[size_t(p - 1)] = uint8_t((out.breakpoints[size_t(p - 1)] & ~12) | (c << 2));
  }
  for (int32_t i = 0; i < n; ++i)
    if (u_isUWhiteSpace(t[i])) out.breakpoints[size_t(i)] |= 16;
  ubidi_setPara(bidi, t, n, 0, nullptr, &err);
  const UBiDiLevel* levels = ubidi_getLevels(bidi, &err);
  out.levels.assign(levels, levels + n);
  out.glyphs.clear();
  out.clusters.assign(size_t(n), 0);
  out.advances.clear();
  out.x_offsets.clear();
  out.y_offsets.clear();
  const std::vector<hb_font_t*>& list = fonts().fonts;
  auto shape = [&](int32_t start, int32_t end, UScriptCode script, hb_font_t* font) {
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(t), n, unsigned(start), end - start);
    bool rtl = levels[start] & 1;
    hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, hb_script_from_string(uscript_getShortName(script), -1));
    hb_buffer_set_language(buf, hb_language_from_string("en", 2));
    hb_shape(font, buf, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    float s = font_size / float(hb_face_get_upem(hb_font_get_face(font)));
    size_t first = out.glyphs.size();
    for (unsigned k = 0; k < count; ++k) {
      out.glyphs.push_back(uint16_t(info[k].codepoint));
      out.advances.push_back(float(pos[k].x_advance) * s);
      out.x_offsets.push_back(float(pos[k].x_offset) * s);
      out.y_offsets.push_back(float(pos[k].y_offset) * s);
      out.clusters[info[k].cluster] = uint16_t(out.glyphs.size() - 1 - first);
    }
  };
  int32_t run_start = 0;
  UScriptCode run_script = USCRIPT_COMMON;
  hb_font_t* run_font = nullptr;
  for (int32_t i = 0; i < n;) {
    int32_t at = i;
    UChar32 c;
    U16_NEXT(t, i, n, c);
    UScriptCode s = uscript_getScript(c, &err);
    hb_font_t* font = run_font;
    if (!run_font || !(c == 0x200D || c == 0xFE0F || u_getCombiningClass(c) != 0)) {
      hb_codepoint_t g = 0;
      font = list[0];
      for (hb_font_t* f : list)
        if (hb_font_get_nominal_glyph(f, hb_codepoint_t(c), &g)) {
          font = f;
          break;
        }
    }
    bool script_change = !neutral(s) && !neutral(run_script) && s != run_script;
    if (at > 0 && (script_change || font != run_font || levels[at] != levels[run_start])) {
      shape(run_start, at, run_script, run_font);
      run_start = at;
      run_script = USCRIPT_COMMON;
    }
    if (!neutral(s)) run_script = s;
    run_font = font;
  }
  shape(run_start, n, run_script, run_font);
}

// ---- Timing

// Direct ICU and HarfBuzz objects made once, as a program doing this by hand would keep them.
struct direct_state {
  UBreakIterator* breaks = nullptr;
  UBiDi* bidi = ubidi_open();
  hb_buffer_t* buf = hb_buffer_create();
  direct_output out;
  direct_state() {
    UErrorCode err = U_ZERO_ERROR;
    breaks = ubrk_open(UBRK_LINE, "en", nullptr, 0, &err);
    fonts();
  }
  ~direct_state() {
    hb_buffer_destroy(buf);
    ubidi_close(bidi);
    ubrk_close(breaks);
  }
  void run() { direct_paragraph(paragraph(), breaks, bidi, buf, out); }
};

double sum_of(const float* a, size_t n) {
  double s = 0;
  for (size_t i = 0; i < n; ++i) s += a[i];
  return s;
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
  state.counters["runs"] = double(flow->runs.size());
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
  direct_state d;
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

// Mean seconds per paragraph of the engine and of the direct calls in the last comparison.
std::pair<double, double>& last_comparison() {
  static std::pair<double, double> s;
  return s;
}

// The two in turn, so that both see the same load on a shared machine; the ratio of their total
// times is printed.
void engine_over_direct(benchmark::State& state) {
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow);
  html::tflow::run_records view;
  direct_state d;
  engine_paragraph(paragraph(), *flow, view);
  d.run();
  using clock = std::chrono::steady_clock;
  double e = 0, r = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    engine_paragraph(paragraph(), *flow, view);
    auto t1 = clock::now();
    d.run();
    auto t2 = clock::now();
    e += std::chrono::duration<double>(t1 - t0).count();
    r += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(flow->advances.head());
    benchmark::DoNotOptimize(d.out.advances.data());
  }
  double n = double(state.iterations());
  state.counters["ratio"] = e / r;
  last_comparison() = {e / n, r / n};
}
BENCHMARK(engine_over_direct)->Unit(benchmark::kMicrosecond)->MinTime(2);

void print_ratio(benchmark::State& state) {
  for (auto _ : state) benchmark::ClobberMemory();
  auto [e, r] = last_comparison();
  if (r > 0)
    std::printf("analysis and shaping of %zu UTF-16 units: engine %.1f us, ICU + HarfBuzz %.1f us: "
                "engine / direct = %.2f (goal <= 1.3)\n",
                paragraph().size(), e * 1e6, r * 1e6, e / r);
}
BENCHMARK(print_ratio)->Iterations(1);

}  // namespace
