// Text scenes through the whole text path (analysis with fallback, shaping, drawing) from the
// base family sans-serif at 24 px: emoji in colour whatever the base font has, emoji sequences
// whole, text and emoji presentation, a character no face has, and Arabic with vowel marks.
#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "gool/d2d/graphics.h"
#include "tools/scenes/paragraph.h"
#include "tools/scenes/scene.h"

namespace {

constexpr gool::argb ink = 0xFF202020u;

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

void line(d2d::graphics& g, const std::u16string& text, float x, float y,
          const std::string& language = "", bool rtl = false) {
  scenes::paragraph p(app(), text, u"sans-serif", 24, language, rtl);
  p.draw(g, x, y, ink);
}

// "😀 ❤️ 👍 ⭐ 🎉", all in colour; "👍🏽 👨‍👩‍👧 🇫🇷 1️⃣ 🏳️‍🌈", each sequence one picture (a
// brown thumb, a family, the French flag, a keycap one, the rainbow flag); "☺︎ vs ☺️", a black
// outline face then a colour one.
png_io::picture emoji() {
  return render(360, 150, [](d2d::graphics& g) {
    line(g, u"\U0001F600 \u2764\uFE0F \U0001F44D \u2B50 \U0001F389", 10, 36);
    line(g,
         u"\U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1EB\U0001F1F7 "
         u"1\uFE0F\u20E3 \U0001F3F3\uFE0F\u200D\U0001F308",
         10, 84);
    line(g, u"\u263A\uFE0E vs \u263A\uFE0F", 10, 132);
  });
}

// "🄍 Hello" and "Hello 🄍 world": U+1F10D, which no installed face has, is one replacement box
// and the words keep their letters; an Arabic line with vowel marks, right to left.
png_io::picture fallback() {
  return render(360, 150, [](d2d::graphics& g) {
    line(g, u"\U0001F10D Hello", 10, 36);
    line(g, u"Hello \U0001F10D world", 10, 84);
    line(g, u"\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064E\u0647\u0650 "
            u"\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u064E\u0646\u0650",
         10, 132, "ar", true);
  });
}

scenes::registrar r1({"d2d_text_path_emoji",
                      "emoji in colour, sequences whole, text then emoji presentation", emoji});
scenes::registrar r2({"d2d_text_path_fallback",
                      "one box for a character no face has; Arabic with vowel marks", fallback});

}  // namespace
