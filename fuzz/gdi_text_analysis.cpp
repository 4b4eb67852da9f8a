// Fuzz target: arbitrary UTF-16 (lone surrogates, bidi controls, NULs standing for inline
// elements) cut into runs with arbitrary style words, through the GDI+ backend's analysis and
// shaping. Header: byte 0 the paragraph's direction (bit 0) and the run count (bits 1-3, plus
// one); then three bytes per run: length, white-space and language, font; the rest is the text.
// The analysis must leave runs that tile the text in order and one breakpoint byte per character;
// shaping must give every run glyphs inside the arrays.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gool/gdi/application.h"
#include "gool/gdi/text_analysis.h"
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
  static tool::handle<gdi::application> app = gdi::create_application();
  if (!app || size < 1) return 0;
  const size_t count = ((data[0] >> 1) & 7) + 1;
  const size_t header = 1 + count * 3;
  if (size < header) return 0;
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow());
  for (size_t i = header; i + 1 < size; i += 2) flow->text.push(char16_t(data[i] | data[i + 1] << 8));
  const size_t n = flow->text.size();

  html::tflow::run_records reader;
  std::vector<tool::handle<html::style>> styles;
  tool::handle<html::style> own(new html::style());
  if (data[0] & 1) own->direction = 1;
  reader.by_key[own.ptr()].font = app->create_font(families[0], 16, 400, false, true);
  gdi::text_analysis analysis(*app, reader);
  size_t start = 0;
  for (size_t k = 0; k < count && start < n; ++k) {
    const uint8_t* w = data + 1 + k * 3;
    const size_t length = k + 1 == count ? n - start : std::min<size_t>(w[0] + 1, n - start);
    styles.push_back(new html::style());
    html::tflow::run_records::record& p = reader.by_key[styles.back().ptr()];
    p.white_space = w[1] & 3;
    p.language = languages[(w[1] >> 2) & 7];
    p.font = app->create_font(families[w[2] & 7], float(8 + (w[2] >> 3)), 400, false, true);
    p.inline_advance = float(w[1] >> 5);
    html::tflow::text_span r;
    r.start = int32_t(start);
    r.length = int32_t(length);
    r.style = (w[1] & 0x80) ? own.ptr() : styles.back().ptr();
    analysis.runs.append(r);
    start += length;
  }
  if (!analysis.analyze(*flow, own.ptr(), u"en")) return 0;
  check(flow->breaks.size() == n);
  int32_t at = 0;
  for (const html::tflow::text_span& r : flow->spans) {
    check(r.start == at && r.length > 0);
    at = r.end();
  }
  check(size_t(at) == n);
  analysis.shape(*flow);
  const size_t glyphs = flow->glyph_indices.size();
  check(flow->advances.size() == glyphs && flow->glyph_offsets.size() == glyphs);
  for (const html::tflow::text_span& r : flow->spans)
    check(r.first_glyph >= 0 && size_t(r.first_glyph) + size_t(r.glyph_count) <= glyphs);
  return 0;
}
