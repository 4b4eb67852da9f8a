// Colour words read from text and values, printed, counted and resolved to pixels.
#include "html/css/color_value.h"

#include <gtest/gtest.h>

#include <cstring>

#include "color_fixtures.h"
#include "gool/system_color.h"
#include "html/css/color_names.h"
#include "html/dom/attribute_names.h"

namespace {

using namespace color_test;
using gool::color_v;

uint64_t parse(const char* text) { return gool::color_parse(tool::chars(text, std::strlen(text))); }

TEST(ColorValue, TextReader) {
  const std::pair<const char*, uint64_t> cases[] = {
      {"#f00", 0xFF},
      {"#ff0000", 0xFF},
      {"red", 0xFF},
      {"#f008", 0x770000FF},
      {"#11223344", 0xBB332211},
      {"#12345", color_v::none},
      {"#", color_v::none},
      {"#fgf", 0x00FF00FF},   // a channel that does not convert is 0
      {"#+f+f+f", 0},         // no signs, blanks or "0x" in channels
      {"#0x0x0x", 0},
      {"rgba(255,0,0,0.5)", 0x800000FF},
      {"rgba(100%,0,0,50%)", 0x800000FF},
      {"rgba(255, 0, 0, 49%)", 0x830000FF},  // alpha 124: a printed 49% reads back lower
      {"rgba(1,2,3,1e30)", 0x00030201},      // alpha saturates
      {"rgba(1,2,3,-1)", 0xFF030201},
      {"rgba(1,2,3,4,5)", 0x00030201},
      {"rgb(300,0,0)", 0xFF},
      {"rgb(99999999999999,0,0)", 0xFF},
      {"rgb(0,0)", color_v::none},
      {"hsl(120,100,50)", 0x0000FF00},
      {"hsl(120,100%,50%)", 0x0000FF00},
      {"hsl(400,200,50)", 0xFF},  // clamped to hsl(360,100,50)
      {"hsv(240,100,100)", 0x00FF0000},
      {"transparent", color_v::transparent},
      {"window", color_v::special(5)},
      {"currentcolor", color_v::special(3)},
      {"mediumpurple", 0x00D87093},
      {"palevioletred", 0x009370D8},
      {"lightslateblue", 0x00FF7084},
      {"lightgrey", 0x00D3D3D3},
      {"lightgray", color_v::none},
      {"darkgrey", color_v::none},
      {"RED", color_v::none},  // the reader takes lowered text only
      {"", color_v::none},
  };
  for (const auto& [text, word] : cases) EXPECT_EQ(parse(text), word) << text;
  EXPECT_EQ(gool::color_parse(tool::chars("red\0x", 5)), color_v::none);
}

TEST(ColorValue, NameTable) {
  ASSERT_EQ(gool::color_name_count(), 174u);
  for (size_t i = 1; i < gool::color_name_count(); ++i)
    EXPECT_LT(std::strcmp(gool::color_name_at(i - 1), gool::color_name_at(i)), 0) << i;
  uint64_t w = 0;
  EXPECT_FALSE(gool::color_name_lookup(tool::chars("re"), w));
  EXPECT_TRUE(gool::color_name_lookup(tool::chars("window-accent-text-color"), w));
  EXPECT_EQ(w, color_v::special(39));
}

TEST(ColorValue, DesktopBackgroundIsNotInherit) {
  uint64_t w = parse("desktopbackground");
  EXPECT_EQ(gool::color_word::tag(w), 3u);
  EXPECT_NE(w, color_v::inherit);
  EXPECT_EQ(gool::default_system_color(0xFF000000 | gool::code_desktop_background, nullptr),
            gool::default_system_color(0xFF000001, nullptr));
}

TEST(ColorValue, ParseKeyword) {
  const std::pair<const char16_t*, uint64_t> cases[] = {
      {u"inherit", color_v::inherit}, {u"none", color_v::transparent}, {u"", color_v::none},
      {u"RED", 0xFF},                 {u"Inherit", color_v::none},     {u"#F00", 0xFF},
      {u"bogus", color_v::none},      {u"Transparent", color_v::transparent},
  };
  for (const auto& [text, word] : cases) {
    color_v c(0x1234);
    c.parse_keyword(tool::wchars(text));
    EXPECT_EQ(c.word(), word) << std::u16string(text).size();
  }
}

TEST(ColorValue, Printer) {
  EXPECT_EQ(print(parse("rgba(255,0,0,0.5)")), u"rgba(255,0,0,49%)");
  EXPECT_EQ(print(parse("transparent")), u"transparent");
  EXPECT_EQ(print(color_v::none), u"");
  int32_t atom = html::attribute_name_to_id(tool::chars("--Accent-Print"));
  EXPECT_EQ(print(gool::color_word::variable(uint32_t(atom), 0)), u"color(--Accent-Print)");
}

TEST(ColorValue, FromValueAndCss) {
  value failing = call(u"tint", {{nullptr, col(0xFF)}, {nullptr, pct(10)}, {u"x", num(1)}});
  failing = call(u"tint", {{nullptr, value()}, {nullptr, pct(10)}});  // no base colour
  struct row {
    value v;
    uint64_t plain, css;
  };
  const row rows[] = {
      {value(), color_v::none, color_v::none},
      {value::make_null(0xFFFF), color_v::inherit, color_v::inherit},
      {value::make_null(0xAFEE), color_v::none, color_v::transparent},
      {col(0x11223344), 0x11223344, 0x11223344},
      {failing, 0, color_v::none},  // opaque black against no colour
      {value(5), color_v::none, color_v::none},
      {call(u"hsl", {{nullptr, value(120)}, {nullptr, value(100)}, {nullptr, value(50)}}), 0xFF00, 0xFF00},
  };
  for (const row& r : rows) {
    EXPECT_EQ(color_v::from_value(r.v).word(), r.plain);
    color_v c(0x55);
    c.from_value_css(r.v);
    EXPECT_EQ(c.word(), r.css);
  }
}

TEST(ColorValue, FunctionWordReferences) {
  value v = call(u"morph", {{nullptr, call(u"color", {{nullptr, str(u"accent")}})}, {u"lighten", pct(10)}});
  tool::function_value* f = v.get_map();
  int32_t base = f->ref_count();
  {
    color_v a = color_v::from_value(v);  // deferred: holds the call
    ASSERT_EQ(a.tag(), 2u);
    EXPECT_EQ(f->ref_count(), base + 1);
    color_v b(a);
    color_v c;
    c = b;
    c = c;
    EXPECT_EQ(f->ref_count(), base + 3);
    color_v d(std::move(c));
    EXPECT_EQ(f->ref_count(), base + 3);
    b.clear();
    EXPECT_EQ(b.word(), color_v::none);
    EXPECT_EQ(f->ref_count(), base + 2);
    value back = a.to_value();  // the call value of the same object
    EXPECT_EQ(back.get_map(), f);
    EXPECT_EQ(f->ref_count(), base + 3);
    d.parse_keyword(u"red");
    EXPECT_EQ(f->ref_count(), base + 2);
  }
  EXPECT_EQ(f->ref_count(), base);
  EXPECT_TRUE(color_v().to_value().is_undefined());
  EXPECT_EQ(color_v(0xFF).to_value().payload(), 0xFFu);
}

TEST(ColorValue, ForgedFunctionPayloadIsNoColour) {
  // A colour value never holds a function object; a payload that claims one is not followed.
  uint64_t forged = uint64_t(2) << 62 | 0x1234;
  EXPECT_EQ(color_v::from_value(col(forged)).word(), color_v::none);
}

TEST(ColorValue, Resolution) {
  resolver r;
  int32_t accent = html::attribute_name_to_id(tool::chars("--res-accent"));
  int32_t loop = html::attribute_name_to_id(tool::chars("--res-loop"));
  int32_t a = html::attribute_name_to_id(tool::chars("--res-a"));
  int32_t b = html::attribute_name_to_id(tool::chars("--res-b"));
  r.vars[uint32_t(accent)] = 0xFF;
  r.vars[uint32_t(loop)] = gool::color_word::variable(uint32_t(loop), 0x00FF00);
  r.vars[uint32_t(a)] = gool::color_word::variable(uint32_t(b), 0x0000FF);
  r.vars[uint32_t(b)] = gool::color_word::variable(uint32_t(a), 0x00FF00);
  EXPECT_EQ(color_v(0x800000FF).to_pixel(nullptr), 0x7FFF0000u);
  EXPECT_EQ(color_v(gool::color_word::variable(uint32_t(accent), 0xFF0000)).to_pixel(&r), 0xFFFF0000u);
  EXPECT_EQ(color_v(gool::color_word::variable(uint32_t(accent), 0xFF0000)).to_pixel(nullptr), 0xFF0000FFu);
  int32_t unknown = html::attribute_name_to_id(tool::chars("--res-unknown"));
  EXPECT_EQ(color_v(gool::color_word::variable(uint32_t(unknown), 0xFF0000)).to_pixel(&r), 0xFF0000FFu);
  // Variables defined through themselves end at the depth limit with a fallback colour.
  EXPECT_EQ(color_v(gool::color_word::variable(uint32_t(loop), 0)).to_pixel(&r), 0xFF00FF00u);
  {
    gool::argb p = color_v(gool::color_word::variable(uint32_t(a), 0)).to_pixel(&r);
    EXPECT_TRUE(p == 0xFF0000FFu || p == 0xFF00FF00u) << std::hex << p;
  }
  EXPECT_EQ(color_v(color_v::none).to_pixel(nullptr), 0x00FFFFFFu);
  r.has_current = true;
  r.current = 0x0000FF00;
  EXPECT_EQ(color_v(color_v::special(3)).to_pixel(&r), 0xFF00FF00u);
}

gool::argb accent_hook(uint32_t code, gool::color_name_resolver*) {
  return code == 0xFF000026 ? 0xFF808080 : 0xFF000000 | code;
}
gool::argb dark_accent_hook(uint32_t, gool::color_name_resolver*) { return 0xFF404040; }

TEST(ColorValue, SystemColourHook) {
  // The default hook reads the desktop scheme: opaque colours; "desktopbackground" is code 1's.
  gool::argb window = color_v(color_v::special(5)).to_pixel(nullptr);
  EXPECT_EQ(window, gool::direct_pixel(gool::system_color(0xFF000005)));
  EXPECT_EQ(gool::pixel_alpha(window), 255u);
  EXPECT_EQ(color_v(parse("desktopbackground")).to_pixel(nullptr),
            gool::direct_pixel(gool::system_color(0xFF000001)));
  gool::system_color_hook old = gool::set_system_color_hook(accent_hook);
  EXPECT_EQ(color_v(color_v::special(5)).to_pixel(nullptr), 0xFF000005u);
  EXPECT_EQ(color_v(color_v::special(39)).to_pixel(nullptr), 0xFF000000u);  // 128+256+128 = 512
  gool::set_system_color_hook(dark_accent_hook);
  EXPECT_EQ(color_v(color_v::special(39)).to_pixel(nullptr), 0xFFFFFFFFu);  // 256
  gool::set_system_color_hook(old);
}

}  // namespace
