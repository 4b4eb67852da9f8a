// Color members: the forms of rgba, HSL and HSV, tints, mixing, lightness and hue changes and
// the text forms.
#include "tests/vks/values/values_fixture.h"

namespace vks::testing {
namespace {

using Colors = Values;

TEST_F(Colors, Construction) {
  const case_row rows[] = {
      {"Color.rgba(255, 0, 0).toString()", "#ff0000"},
      {"Color.rgba(255, 0, 0).a", "255"},
      {"Color.rgba(255, 0, 0, 0.5).toString(#rgba)", "rgba(255,0,0,0.498039)"},
      {"Color.rgba(255, 0, 0, 0.5).toString(#rgb)", "rgb(255,0,0)"},
      {"Color.rgba(255, 0, 0).toString(#other)", ""},
      {"Color.rgba(256 + 16, 1.0, \"x\").toString()", "#10ff00"},
      {"Color.rgba(1, 2, 3, 300).a", "255"},
      {"Color.rgba(1, 2, 3, -5).a", "0"},
      {"Color.rgba(0x0000ff).r", "255"},
      {"Color.rgba(0x0000ff).a", "255"},
      {"Color.rgba(\"#00ff00\").toString()", "#00ff00"},
      {"Color.rgba(\"#00ff00\", 128).a", "128"},
      {"Color.rgba(\"red\", 2.0).a", "255"},
      {"Color.rgba(Color.rgba(1, 2, 3)).b", "3"},
      {"Color.parse(\"blue\").toString()", "#0000ff"},
      {"rgb(1, 2, 3).g", "2"},
      {"Color.hsl(0, 1, 0.5).toString()", "#ff0000"},
      {"Color.hsv(120, 1, 1).toString()", "#00ff00"},
      {"Color.hsl(0, 1, 0.5, 300).a", "255"},
      {"Color.hsl(0, 1, 0.5, -1).a", "0"},
      {"Color.hsl(0, 1, 0.5, 0.5).a", "127"},
      {"Color.hsl(deg(120), 1, 0.5).toString()", "#00ff00"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
}

TEST_F(Colors, Changes) {
  const case_row rows[] = {
      {"Color.rgba(255, 0, 0, 128).tint(0.5).a", "255"},
      {"Color.rgba(255, 0, 0).tint(0.5).toString()", "#ff7f7f"},
      {"Color.rgba(255, 0, 0).tint(-1).toString()", "#000000"},
      {"Color.rgba(255, 0, 0).grayscale().toString()", "#7f7f7f"},
      {"Color.rgba(255, 0, 0, 100).grayscale().a", "100"},
      // The engine's HSL conversion truncates each channel, so a round trip may lose one step.
      {"Color.rgba(255, 0, 0).grayscale(0.0).toString()", "#fe0000"},
      {"Color.rgba(255, 0, 0).grayscale(0.5).toString()", "#be3f3f"},
      {"Color.rgba(255, 0, 0).rotate(480).toString()", "#00fe00"},
      {"Color.rgba(255, 0, 0).hue(240).toString()", "#0000fe"},
      {"Color.rgba(255, 0, 0).lighten(1).toString()", "#ffffff"},
      {"Color.rgba(255, 0, 0).darken(2).toString()", "#000000"},
      {"Color.rgba(255, 0, 0, 10).lightness(0).a", "10"},
      {"Color.rgba(255, 0, 0).desaturate(1).toString()", "#7f7f7f"},
      {"Color.rgba(255, 0, 0).opacity(0.5).a", "127"},
      {"Color.rgba(255, 0, 0).opacity(7).a", "255"},
      {"Color.rgba(255, 0, 0).opacify(0.5).a", "128"},
      {"Color.morph(Color.rgba(0, 0, 0), Color.rgba(200, 100, 0), 0.5).toString()", "#643200"},
      {"Color.morph(Color.rgba(0, 0, 0), Color.rgba(200, 100, 0), 9).toString()", "#c86400"},
      {"Color.rgba(1, 0, 0).toInteger()", "1"},
      {"Color.rgba(0, 0, 0, 0).toInteger()", "-16777216"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  EXPECT_EQ(run("var (h, s, l) = Color.rgba(0, 0, 255).toHSL(); stdout.print(h, s, l);"),
            "240.000000 1.000000 0.498039");
}

// `color` is called like rgba, reads colour names as its properties and symbols as "#name" items;
// it stays a function for typeof, callbacks and printing.
TEST_F(Colors, TheColorFunction) {
  const case_row rows[] = {
      {"color(255, 0, 0).toString()", "#ff0000"},
      {"color(\"navy\").toString()", "#000080"},
      {"color.red.toString()", "#ff0000"},
      {"color.Red.toString()", "#ff0000"},
      {"color.olive.toString()", "#808000"},
      {"color.transparent.a", "0"},
      {"color[#ff8000].toString()", "#ff8000"},
      {"color[#00f].toString()", "#0000ff"},
      {"color[#11223380].a", "128"},
      {"color[#zz]", "undefined"},
      {"typeof color", "function"},
      {"color", "[native-method color]"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  // As a value it calls alike: through a variable, and as a callback (map passes the element, its
  // index and the array: the channel form).
  EXPECT_EQ(run("var f = color; var a = [7]; stdout.print(f(0x00ff00).g, a.map(color)[0].r);"),
            "255 7");
  EXPECT_EQ(value_of("color.nosuchcolour"),
            "error 10: (ColorFunction(null /*object of class ColorFunction */)) has no property - "
            "nosuchcolour");
  EXPECT_EQ(value_of("color[\"#ff0000\"]").substr(0, 9), "error 10:");
  EXPECT_EQ(value_of("color[1]").substr(0, 9), "error 10:");
  EXPECT_EQ(value_of("(color.red = 1)").substr(0, 9), "error 10:");
}

}  // namespace
}  // namespace vks::testing
