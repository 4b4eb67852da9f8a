// Fuzz target: font bytes a document brings, added as a memory font, made into a font under a
// made-up family, asked for glyphs and metrics, and used to shape a short text.
#include <cstdint>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/font.h"
#include "pal/text/shaper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<d2d::application> app = d2d::create_application();
  if (!app) return 0;
  static int serial = 0;
  // A new family each time, so that earlier inputs never answer for this one.
  std::u16string family = u"Fuzzed Face ";
  for (int n = ++serial; n; n /= 10) family += char16_t('0' + n % 10);
  tool::wchars name(family.data(), family.size());
  if (!app->add_memory_font(name, 400, false, tool::bytes(data, size))) return 0;
  tool::handle<gool::font> f = app->create_font(name, 16, 400, false, true);
  auto* d = static_cast<d2d::font*>(f.ptr());
  if (!d || !d->face()) return 0;
  int asc = 0, desc = 0, xh = 0;
  d->metrics(asc, desc, xh, 0);
  std::u16string text = u"Abfio \u0633\u0644\u0627\u0645";
  for (char16_t c : text) {
    uint16_t g = d->glyph_index(c);
    float w = 0, h = 0;
    d->glyph_metrics(g, 16, w, h);
  }
  tool::handle<pal::text::shaper> s = pal::text::shaper::create(*d->face());
  if (s) {
    pal::text::shaped_run r;
    s->shape(text.data(), text.size(), 0, 5, false, 25 /* Latin */, "en", {}, 16, r);
    s->shape(text.data(), text.size(), 6, 4, true, 2 /* Arabic */, "ar", {}, 16, r);
  }
  return 0;
}
