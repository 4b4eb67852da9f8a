// Fuzz target: font bytes a document brings, added as a memory font, made into a font under a
// made-up family, asked for glyphs and metrics, used to shape a short text, and the shaped runs
// drawn into a small bitmap plain, in colour, with shadows and as outlines.
#include <cstdint>
#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "gool/d2d/drawable_run.h"
#include "gool/d2d/font.h"
#include "gool/d2d/graphics.h"
#include "gool/d2d/shape_run.h"
#include "gool/element_style.h"
#include "html/layout/text_flow.h"
#include "pal/text/shaper.h"

namespace {

// Shapes a Latin, an Arabic and an emoji part of a short text into a text flow and draws them
// into a 64 × 32 bitmap ("Q" is a layered glyph in the colour-layer seed, U+1F680 a bitmap in the
// emoji seed).
void shape_and_draw(d2d::application& app, tool::handle<gool::font> f) {
  auto* d = static_cast<d2d::font*>(f.ptr());
  const std::u16string text = u"Qofi \u0633\u0644\u0627\u0645 \U0001F680";
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow());
  flow->text.append(text.data(), text.size());
  struct {
    size_t start, length;
    bool rtl;
    int script;
  } parts[3] = {{0, 4, false, 25 /* Latin */}, {5, 4, true, 2 /* Arabic */}, {10, 2, false, 0}};
  html::tflow::glyph_run runs[3];
  size_t count = 0;
  for (int i = 0; i < 3; ++i) {
    d2d::run_shape r;
    r.start = parts[i].start;
    r.length = parts[i].length;
    r.rtl = parts[i].rtl;
    r.script = parts[i].script;
    r.gdi_placements = i == 1;
    runs[i].font = f;
    runs[i].level = r.rtl ? 1 : 0;
    runs[i].first_glyph = int32_t(count);
    count += d2d::shape_glyphs(*d, r, count, *flow);
    runs[i].glyph_count = int32_t(count) - runs[i].first_glyph;
  }
  tool::handle<gool::bitmap> b(new gool::bitmap({64, 32}, true));
  tool::handle<gool::graphics> g = app.create_bitmap_bits_graphics(b, 0xFFFFFFFF, true);
  auto* surface = dynamic_cast<d2d::graphics*>(g.ptr());
  if (!surface) return;
  gool::plain_element_style style;
  style.rendering_mode = 1;
  style.shadows = {{1, 1, 0, 0xFF808080u, true}, {2, 2, 2.5f, 0, false}};
  app.draw_glyph_run(nullptr, g, flow, runs[0], {2, 20}, 0xFF000000u, &style);
  app.d2d::application::draw_glyph_run(nullptr, g, flow, runs[1], {60, 28}, 0xFF0000FFu, nullptr);
  app.draw_glyph_run(nullptr, g, flow, runs[2], {30, 30}, 0xFF0000FFu, &style);
  app.d2d::application::draw_glyph_run(nullptr, g, flow, runs[2], {40, 30}, 0xFF0000FFu, nullptr);
  d2d::drawable_run outlined;
  if (outlined.make(app, *flow, runs[0])) {
    tool::handle<pal::gfx2d::brush> brush(new pal::gfx2d::solid_color_brush({1, 0, 0, 1}));
    surface->draw_glyph_run({2, 30}, pal::gfx2d::measuring_mode::natural, outlined.run, brush);
    surface->draw_glyph_shadow(outlined.run, pal::gfx2d::measuring_mode::natural, {2, 30},
                               0x80000000u, 1.5f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Faces added from memory live as long as their application. Each input gets a family of its
  // own within an application, so that earlier inputs never answer for it, and every 64 inputs
  // the application is replaced with its faces: the names repeat and memory stays bounded over
  // a run of hours.
  constexpr int inputs_per_application = 64;
  static tool::handle<d2d::application> app;
  static int serial = 0;
  if (!app || serial == inputs_per_application) {
    app = nullptr;
    app = d2d::create_application();
    serial = 0;
  }
  if (!app) return 0;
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
  shape_and_draw(*app, f);
  return 0;
}
