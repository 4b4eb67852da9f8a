// Fuzz target: arbitrary UTF-16 (lone surrogates, bidi controls) through line breaks, bidi
// levels, script runs and shaping; the first byte picks the direction and features.
#include <cstdint>
#include <string>
#include <vector>

#include "pal/gfx2d/font_factory.h"
#include "pal/text/analysis.h"
#include "pal/text/face.h"
#include "pal/text/font_set.h"
#include "pal/text/shaper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<pal::gfx2d::font_factory> lib = pal::gfx2d::font_factory::create();
  static tool::handle<pal::text::font_set> set = pal::text::font_set::system();
  static tool::handle<pal::text::shaper> sh = [] {
    if (!lib || !set) return tool::handle<pal::text::shaper>();
    pal::text::face_file file = set->match("DejaVu Sans", 400, false);
    auto f = pal::text::face::open_file(lib->library(), file.path, file.index);
    return f ? pal::text::shaper::create(*f) : tool::handle<pal::text::shaper>();
  }();
  if (size < 1) return 0;
  uint8_t mode = data[0];
  std::u16string text;
  for (size_t i = 1; i + 1 < size; i += 2) text += char16_t(data[i] | data[i + 1] << 8);
  std::vector<uint8_t> breaks(text.size()), levels(text.size());
  pal::text::line_breakpoints(text.data(), text.size(), (mode & 2) ? "ja" : "en", breaks.data());
  pal::text::bidi_levels(text.data(), text.size(), mode & 1, levels.data());
  std::vector<pal::text::shape_feature> features;
  if (mode & 4) features.push_back({{'l', 'i', 'g', 'a'}, 0});
  if (mode & 8) features.push_back({{'s', 'm', 'c', 'p'}, 1});
  pal::text::script_runs(text.data(), text.size(), [&](size_t a, size_t n, uint16_t sc, bool nv) {
    if (!sh || nv) return;
    pal::text::shaped_run r;
    sh->shape(text.data(), text.size(), a, n, levels.empty() ? false : (levels[a] & 1), sc, "",
              features, 16, r);
  });
  return 0;
}
