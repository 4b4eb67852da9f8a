// Fuzz target: arbitrary UTF-16 (lone surrogates, bidi controls, NULs standing for inline
// elements) cut into runs with arbitrary style words, through paragraph analysis and shaping.
// Header: byte 0 the paragraph's direction (bit 0) and the run count (bits 1-3, plus one); then
// five bytes per run: length, white-space, font, ligature word, caps code; the rest is the text.
// The analysis must leave runs that tile the text in order, one breakpoint byte per character and
// a font on every run.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/shape_text.h"
#include "gool/d2d/text_analysis.h"
#include "html/css/style.h"

namespace {

const char16_t* const families[] = {u"DejaVu Sans", u"Liberation Serif", u"serif", u"monospace",
                                    u"nosuchfont", u"Noto Sans Arabic", u"system-ui",
                                    u"Noto Sans CJK JP"};
const char* const languages[] = {"", "ja", "zh-TW", "ar", "he", "en-US", "zh-Hant", "ko"};

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<d2d::application> app = d2d::create_application();
  if (!app || size < 1) return 0;
  size_t count = ((data[0] >> 1) & 7) + 1;
  size_t header = 1 + count * 5;
  if (size < header) return 0;
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow());
  for (size_t i = header; i + 1 < size; i += 2) flow->text.push(char16_t(data[i] | data[i + 1] << 8));
  size_t n = flow->text.size();

  html::tflow::run_records reader;
  std::vector<tool::handle<html::style>> styles;
  tool::handle<html::style> own(new html::style());
  if (data[0] & 1) own->direction = 1;
  reader.by_key[own.ptr()].font = app->create_font(families[0], 16, 400, false, true);
  d2d::text_analysis analysis(*app, reader);
  size_t start = 0;
  for (size_t k = 0; k < count && start < n; ++k) {
    const uint8_t* w = data + 1 + k * 5;
    size_t length = k + 1 == count ? n - start : std::min<size_t>(w[0] + 1, n - start);
    styles.push_back(new html::style());
    html::tflow::run_records::record& p = reader.by_key[styles.back().ptr()];
    p.white_space = w[1] & 3;
    p.font = app->create_font(families[w[2] & 7], float(8 + (w[2] >> 3)), 400 + (w[2] & 0x80 ? 300 : 0),
                              false, true);
    p.language = languages[(w[1] >> 2) & 7];
    p.style.ligatures = w[3];
    p.style.caps = w[4] & 7;
    p.style.rendering_mode = (w[1] >> 5) & 3;
    p.inline_advance = float(w[4] >> 3);
    html::tflow::text_span r;
    r.start = int32_t(start);
    r.length = int32_t(length);
    // Every other run is in the paragraph's own style.
    r.style = (w[1] & 0x80) ? own.ptr() : styles.back().ptr();
    analysis.runs.append(r);
    start += length;
  }
  d2d::text_analyzer analyzer;
  if (!analysis.analyze(analyzer, *flow, own.ptr(), {})) return 0;
  check(flow->breaks.size() == n);
  int32_t at = 0;
  for (const html::tflow::text_span& r : flow->spans) {
    check(r.start == at && r.length > 0);
    check(r.font);
    at = r.end();
  }
  check(size_t(at) == n);
  d2d::shape_text(reader, *flow);
  return 0;
}
