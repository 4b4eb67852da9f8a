// Text scenes of the default backend: runs shaped with explicit fonts (and the fallback tables for
// Han) and drawn through the applications and the surface's text renderer — ligatures, right to
// left scripts, regional Han forms, colour and plain emoji, shadows, an outline effect,
// decorations and a memory font.
#include <fstream>
#include <iterator>

#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "gool/d2d/drawable_run.h"
#include "gool/d2d/graphics.h"
#include "gool/element_style.h"
#include "tools/scenes/scene.h"
#include "tools/scenes/text_line.h"

namespace {

namespace pg = pal::gfx2d;
using gool::argb;

constexpr argb ink = 0xFF202020u;

d2d::application& app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return *a;
}

template <typename F>
png_io::picture render(int w, int h, F draw) {
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  {
    tool::handle<gool::graphics> g = app().create_bitmap_bits_graphics(b, 0xFFFFFFFF, true);
    if (g) draw(static_cast<d2d::graphics&>(*g.ptr()));
  }
  return {w, h, std::vector<uint32_t>(b->pixels(), b->pixels() + size_t(w) * size_t(h))};
}

void draw(d2d::graphics& g, scenes::text_line& line, const html::tflow::glyph_run& run, float x,
          float y, argb color = ink, const gool::element_style* style = nullptr) {
  app().draw_glyph_run(nullptr, &g, line.flow, run, {x, y}, color, style);
}

// A thin grey mark under a baseline origin, to show which way a run goes from it.
void origin_mark(d2d::graphics& g, float x, float y) {
  g.fill_rect(0xFFB0B0B0u, {int(x), int(y) - 30, int(x), int(y) + 6});
}

// "office affluent fifty" with common ligatures, then with them off (one glyph per letter);
// Arabic and Hebrew laid leftwards from their origins at the right (grey marks).
png_io::picture scripts() {
  return render(420, 200, [](d2d::graphics& g) {
    scenes::text_line line(app());
    const std::u16string latin = u"office affluent fifty";
    draw(g, line, line.add(latin, u"DejaVu Sans", 28), 10, 40);
    bool passed = false;
    draw(g, line, line.add(latin, u"DejaVu Sans", 28, false, USCRIPT_LATIN, "en",
                           d2d::run_features(1, 0, passed)),
         10, 85);
    origin_mark(g, 410, 135);
    draw(g, line, line.add(u"مرحبا بالعالم", u"Noto Sans Arabic", 28, true, USCRIPT_ARABIC, "ar"),
         410, 135);
    origin_mark(g, 410, 182);
    draw(g, line, line.add(u"שלום עולם", u"Noto Sans Hebrew", 28, true, USCRIPT_HEBREW, "he"),
         410, 182);
  });
}

// U+76F4 and U+9AA8 under "ja", "zh-TW" and "zh-CN": the fallback from Liberation Sans picks the
// Japanese, Traditional and Simplified fonts, each with its regional forms.
png_io::picture han() {
  return render(300, 210, [](d2d::graphics& g) {
    scenes::text_line line(app());
    tool::handle<gool::font> base = app().create_font(u"Liberation Sans", 56, 400, false, true);
    const char* languages[] = {"ja", "zh-TW", "zh-CN"};
    float y = 60;
    for (const char* lang : languages) {
      std::u16string wide(lang, lang + std::char_traits<char>::length(lang));
      draw(g, line, line.add(wide, u"DejaVu Sans", 14), 10, y - 20);
      tool::handle<gool::font> f;
      app().find_fallback_font(f, u"Liberation Sans", base, tool::wchars(wide.data(), wide.size()),
                               2, 0x76F4);
      if (f) draw(g, line, line.add(u"\u76F4\u9AA8", f, false, USCRIPT_HAN, lang), 90, y);
      y += 66;
    }
  });
}

// U+1F680 and the family U+1F468 U+200D U+1F469 U+200D U+1F467 (one glyph): in colour through the
// colour-glyph application, then as plain glyphs in dark blue through the base application.
png_io::picture emoji() {
  return render(260, 140, [](d2d::graphics& g) {
    scenes::text_line line(app());
    auto run = line.add(u"\U0001F680 \U0001F468\u200D\U0001F469\u200D\U0001F467",
                        u"Noto Color Emoji", 48, false, USCRIPT_COMMON);
    draw(g, line, run, 10, 60);
    app().d2d::application::draw_glyph_run(nullptr, &g, line.flow, run, {10, 125}, 0xFF203080u,
                                            nullptr);
  });
}

// An outline effect as an extension supplies one: a fill brush and a stroke.
class outline : public d2d::drawing_effect, public d2d::outline_effect {
 public:
  tool::handle<pg::brush> fill{new pg::solid_color_brush({1, 0.85f, 0.2f, 1})};
  tool::handle<pg::brush> stroke{new pg::solid_color_brush({0.1f, 0.15f, 0.45f, 1})};
  void* query_interface(const d2d::interface_id& id) override {
    return id == d2d::outline_effect_id ? static_cast<d2d::outline_effect*>(this) : nullptr;
  }
  pg::brush* outline_fill_brush(pg::point_2f, const pg::glyph_run&) override { return fill; }
  pg::brush* outline_brush() override { return stroke; }
  float outline_width() override { return 1.5f; }
  pg::stroke_style* outline_style() override { return nullptr; }
};

// Shadows: grey at (2, 2) with blur 0, 0.6 and 3, and a red one at (5, 4) with blur 2 under a
// run whose style has two shadows (the second without a colour, in the style's blue); an outline
// effect (yellow fill, navy stroke); an underline and a strikethrough; a memory font added under
// the made-up family "Quillwort".
png_io::picture effects() {
  return render(420, 250, [](d2d::graphics& g) {
    scenes::text_line line(app());
    const float blurs[] = {0, 0.6f, 3};
    float x = 10;
    for (float blur : blurs) {
      gool::plain_element_style s;
      s.shadows = {{2, 2, blur, 0xFF808080u, true}};
      draw(g, line, line.add(u"Shade", u"DejaVu Sans", 26), x, 40, ink, &s);
      x += 100;
    }
    gool::plain_element_style two;
    two.text_color = 0xFF3060D0u;
    two.shadows = {{5, 4, 2, 0xFFD02020u, true}, {-3, -3, 0, 0, false}};
    draw(g, line, line.add(u"Shade", u"DejaVu Sans", 26), x, 40, ink, &two);

    d2d::drawable_run outlined;
    if (outlined.make(app(), *line.flow, line.add(u"Outline", u"DejaVu Sans", 44))) {
      tool::handle<outline> effect(new outline());
      g.draw_glyph_run({10, 105}, pg::measuring_mode::natural, outlined.run, effect);
    }

    tool::handle<pg::brush> brush(new pg::solid_color_brush({0.15f, 0.15f, 0.15f, 1}));
    auto under = line.add(u"Underline", u"DejaVu Sans", 26);
    auto strike = line.add(u"Strikethrough", u"DejaVu Sans", 26);
    d2d::drawable_run u, s;
    if (u.make(app(), *line.flow, under) && s.make(app(), *line.flow, strike)) {
      g.draw_glyph_run({10, 160}, pg::measuring_mode::natural, u.run, brush);
      g.draw_underline({10, 160}, {line.width(under), 1, 3}, brush);
      g.draw_glyph_run({200, 160}, pg::measuring_mode::natural, s.run, brush);
      g.draw_strikethrough({200, 160}, {line.width(strike), 1, -8}, brush);
    }

    std::ifstream in(std::string(LX_SOURCE_DIR) + "/tests/fixtures/fonts/serif_bold_italic_subset.ttf",
                     std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (app().add_memory_font(u"Quillwort", 400, false, tool::bytes(bytes.data(), bytes.size())))
      draw(g, line, line.add(u"Quillwort: a memory font", u"Quillwort", 26), 10, 225, 0xFF006040u);
  });
}

scenes::registrar r1({"d2d_text_scripts",
                      "ligatures on and off; Arabic and Hebrew right to left from their origins",
                      scripts});
scenes::registrar r2({"d2d_text_han", "U+76F4 U+9AA8 in Japanese, Traditional and Simplified forms",
                      han});
scenes::registrar r3({"d2d_text_emoji", "emoji in colour, then plain in the run colour", emoji});
scenes::registrar r4({"d2d_text_effects",
                      "text shadows, an outline effect, underline, strikethrough, a memory font",
                      effects});

}  // namespace
