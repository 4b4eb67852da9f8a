// The paragraph of the text benchmarks (~4 KB of Latin, Arabic, Hebrew, CJK and emoji) and its
// analysis and shaping with ICU and HarfBuzz called directly on given fonts: the reference the
// engine's paragraph analysis is timed against.
#pragma once

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace shaping_reference {

constexpr float font_size = 16;

// Sentences of each script, repeated in turn up to 2,048 UTF-16 units.
inline const std::u16string& paragraph() {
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

// The engine's fonts, in order of first use, as HarfBuzz fonts (made from their files once).
struct direct_fonts {
  std::vector<hb_font_t*> fonts;
  void add(const std::string& path, int index) {
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, unsigned(index));
    hb_blob_destroy(blob);
    fonts.push_back(hb_font_create(face));
    hb_face_destroy(face);
  }
};

struct direct_output {
  std::vector<uint8_t> breakpoints, levels;
  std::vector<uint16_t> glyphs, clusters;
  std::vector<float> advances, x_offsets, y_offsets;
};

inline bool neutral(UScriptCode s) { return s == USCRIPT_COMMON || s == USCRIPT_INHERITED; }

// Line breaks, bidi levels, script runs and per-character fonts with ICU and HarfBuzz alone, then
// one shaping call per run of one script, level and font.
inline void direct_paragraph(const std::u16string& text, UBreakIterator* breaks, UBiDi* bidi,
                             hb_buffer_t* buf, const std::vector<hb_font_t*>& list, direct_output& out) {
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

// Direct ICU and HarfBuzz objects made once, as a program doing this by hand would keep them.
struct direct_state {
  const std::vector<hb_font_t*>& list;
  UBreakIterator* breaks = nullptr;
  UBiDi* bidi = ubidi_open();
  hb_buffer_t* buf = hb_buffer_create();
  direct_output out;
  explicit direct_state(const std::vector<hb_font_t*>& fonts) : list(fonts) {
    UErrorCode err = U_ZERO_ERROR;
    breaks = ubrk_open(UBRK_LINE, "en", nullptr, 0, &err);
  }
  ~direct_state() {
    hb_buffer_destroy(buf);
    ubidi_close(bidi);
    ubrk_close(breaks);
  }
  void run() { direct_paragraph(paragraph(), breaks, bidi, buf, list, out); }
};

inline double sum_of(const float* a, size_t n) {
  double s = 0;
  for (size_t i = 0; i < n; ++i) s += a[i];
  return s;
}

// Mean seconds per paragraph of the engine and of the direct calls in the last comparison.
inline std::pair<double, double>& last_comparison() {
  static std::pair<double, double> s;
  return s;
}

// Runs `engine()` and the direct calls in turn, so that both see the same load on a shared
// machine; stores the means and sets the "ratio" counter of their total times.
template <typename Engine>
void compare_in_turn(benchmark::State& state, Engine&& engine, direct_state& d) {
  engine();
  d.run();
  using clock = std::chrono::steady_clock;
  double e = 0, r = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    engine();
    auto t1 = clock::now();
    d.run();
    auto t2 = clock::now();
    e += std::chrono::duration<double>(t1 - t0).count();
    r += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(d.out.advances.data());
  }
  const double n = double(state.iterations());
  state.counters["ratio"] = e / r;
  last_comparison() = {e / n, r / n};
}

// Prints the last comparison's times and ratio against the goal of 1.3, `what` naming the work.
inline void print_comparison(const char* what) {
  auto [e, r] = last_comparison();
  if (r > 0)
    std::printf("%s of %zu UTF-16 units: engine %.1f us, ICU + HarfBuzz %.1f us: "
                "engine / direct = %.2f (goal <= 1.3)\n",
                what, paragraph().size(), e * 1e6, r * 1e6, e / r);
}

}  // namespace shaping_reference
