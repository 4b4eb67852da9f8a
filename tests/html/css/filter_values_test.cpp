// Filter lists, image transformation chains with their diagnostics, and the word conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gool/image_filters.h"
#include "html/css/filter_values.h"
#include "html/css/style.h"
#include "tool/debug_output.h"
#include "tool/function_value.h"
#include "values_of.h"

namespace {

using value_test::values_of;

// Collects what goes to the debug output while it lives.
struct captured_output {
  struct line {
    unsigned subsystem, severity;
    std::string text;
  };
  std::vector<line> lines;
  tool::debug_output_pair saved;
  captured_output() { saved = tool::set_debug_output({&receive, this}); }
  ~captured_output() { tool::set_debug_output(saved); }
  static void receive(void* self, unsigned subsystem, unsigned severity, const char16_t* text, size_t n) {
    static_cast<captured_output*>(self)->lines.push_back(
        {subsystem, severity, std::string(tool::string(tool::wchars(text, n)).c_str())});
  }
};

TEST(FilterList, ValidListsReplaceTheStoredOne) {
  struct {
    const char16_t* text;
    bool ok;
    size_t items;  // of the stored list; 99: the old list is kept
  } cases[] = {
      {u"blur(2px) grayscale(50%)", true, 2},
      {u"blur(2px, 3px)", false, 99},
      {u"blur(2)", false, 99},
      {u"drop-shadow(2px 2px red)", true, 1},
      {u"drop-shadow(0 2px 3px 4px)", true, 1},
      {u"drop-shadow(2px)", false, 99},
      {u"drop-shadow(2px 2px red blue)", false, 99},
      {u"drop-shadow(2px 2px 2px 2px 2px)", false, 99},
      {u"blur(1px) none", true, 0},
      {u"invert(0)", true, 1},
      {u"invert(1, 2)", true, 1},
      {u"hue-rotate(90deg) opacity(0.5) contrast(2) sepia(1) saturate(30%) brightness(1)", true, 6},
      {u"hue-rotate(90)", false, 99},
      {u"Blur(2px)", false, 99},
      {u"blur(2px) 3px", false, 99},
      {u"sepia(1, 2)", false, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tool::string(tool::wchars(c.text)).c_str());
    values_of v(c.text);
    tool::handle<html::filter_v::list_t> old(new html::filter_v::list_t);
    old->items.push(tool::value(7));
    old->items.push(tool::value(8));
    old->items.push(tool::value(9));
    tool::handle<html::filter_v::list_t> list = old;
    EXPECT_EQ(html::parse_filter_list(list, v.slice()), c.ok);
    ASSERT_TRUE(list);
    if (c.items == 99) {
      EXPECT_EQ(list.ptr(), old.ptr());
      EXPECT_EQ(list->items.size(), 3u);
    } else {
      EXPECT_NE(list.ptr(), old.ptr());
      EXPECT_EQ(list->items.size(), c.items);
    }
  }
  tool::handle<html::filter_v::list_t> none;
  EXPECT_TRUE(html::parse_filter_list(none, tool::slice<tool::value>()));
  EXPECT_FALSE(none);
}

std::string chain_of(const html::image_layer& l) {
  tool::wstring w = gool::chain_text(l.transformation);
  return std::string(tool::string(w.view()).c_str());
}

TEST(ImageTransformation, ChainsAndMessages) {
  struct {
    const char16_t* text;
    const char* chain;  // "" when no chain is left
    uint32_t tilde;
    const char* message;  // the one debug line, "" for none
  } cases[] = {
      {u"contrast(2)", "contrast-brightness-gamma(1.0,0.5,1.0)", 0, ""},
      {u"contrast-brightness-gamma(0.2, 0.3, 9)", "contrast-brightness-gamma(0.2,0.3,4.0)", 0, ""},
      {u"contrast-brightness-gamma(-1, 2, 0.5)", "contrast-brightness-gamma(0.0,1.0,0.5)", 0, ""},
      {u"gamma(2)", "contrast-brightness-gamma(0.5,0.5,1.0)", 0, ""},
      {u"brightness(0.25)", "contrast-brightness-gamma(0.5,0.2,1.0)", 0, ""},  // 0.25 prints 0.2
      {u"opacity(128) flip-y(1)", "opacity(0.501961) flip-y()", 0, ""},
      {u"opacity(1.5)", "opacity(1.500000)", 0, ""},  // not clamped
      {u"hue(red)", "hue(0)", 0, ""},
      {u"hue(90)", "hue(90)", 0, ""},
      {u"hue(3.14159265rad)", "hue(180)", 0, ""},
      {u"saturation(0.5)", "saturation(0.500000)", 0, ""},
      {u"colorize(\"#102030\")", "colorize(rgb(16,32,48))", 0, ""},
      {u"color-schema(blue)", "color-schema(rgb(0,0,255))", 0, ""},
      {u"~ flip-x(1)", "flip-x()", 1, ""},
      {u"none", "none", 0, ""},
      {u"opacity(50%)", "", 0, "image-transformation, opacity() function: bad opacity value\n"},
      {u"opacity(1, 2)", "", 0, "image-transformation, opacity() function: wrong number of arguments - 1\n"},
      {u"~ flip-x(1) sharpen(2)", "", 0, "image-transformation, function 'sharpen' is not supported\n"},
      {u"color-schema(red, blue)", "", 0,
       "image-transformation, color-schema() function: wrong number of arguments - either 1 or 5\n"},
      {u"color-schema(12px)", "", 0, "image-transformation, color-schema() function: bad color value\n"},
      {u"color-schema(red, blue, green, white, 3px)", "", 0,
       "image-transformation, color-schema() function: bad color value\n"},
      {u"contrast-brightness-gamma(1, 2)", "", 0,
       "image-transformation, contrast-brightness-gamma() function: wrong number of arguments - 3\n"},
      {u"contrast(1, 2)", "", 0, "image-transformation, contrast() function: wrong number of arguments - 1\n"},
      {u"brightness(1, 2)", "", 0, "image-transformation, brightness() function: wrong number of arguments - 1\n"},
      {u"gamma(1, 2)", "", 0, "image-transformation, gamma() function: wrong number of arguments - 1\n"},
      {u"colorize(nothing)", "", 0, "image-transformation, colorize() function: bad color value: nothing\n"},
      {u"colorize(red, blue)", "", 0, "image-transformation, colorize() function: wrong number of arguments - 1\n"},
      {u"hue(\"abc\")", "", 0, "image-transformation, hue() function: bad hue value: abc\n"},
      {u"hue(1, 2)", "", 0, "image-transformation, hue() function: wrong number of arguments - 1\n"},
      {u"saturation(\"abc\")", "", 0, "image-transformation, saturation() function: bad color value: abc\n"},
      {u"saturation(1, 2)", "", 0, "image-transformation, saturation() function: wrong number of arguments - 1\n"},
      {u"flip-x(1) 5", "", 0, ""},  // not a call: no filter, no message
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tool::string(tool::wchars(c.text)).c_str());
    values_of v(c.text);
    html::image_layer layer;
    layer.transformation = new gool::image_filter_flip_y;  // an old chain, replaced or released
    captured_output out;
    html::parse_image_transformation(layer, v.slice());
    EXPECT_EQ(chain_of(layer), c.chain);
    EXPECT_EQ(layer.layer_word, c.tilde);
    if (*c.message) {
      ASSERT_EQ(out.lines.size(), 1u);
      EXPECT_EQ(out.lines[0].text, c.message);
      EXPECT_EQ(out.lines[0].subsystem, 2u);
      EXPECT_EQ(out.lines[0].severity, 2u);
    } else {
      EXPECT_TRUE(out.lines.empty());
    }
  }
}

TEST(ImageTransformation, EmptyListChangesNothing) {
  html::image_layer layer;
  layer.transformation = new gool::image_filter_flip_y;
  layer.layer_word = 1;
  html::parse_image_transformation(layer, tool::slice<tool::value>());
  EXPECT_EQ(chain_of(layer), "flip-y()");
  EXPECT_EQ(layer.layer_word, 1u);
}

gool::argb system_colour(uint32_t code, gool::color_name_resolver*) { return 0xFF000000u | (code & 0xFF) * 0x010101u; }

TEST(ImageTransformation, SystemSchemaResolvesAtParseTime) {
  gool::system_color_hook before = gool::set_system_color_hook(system_colour);
  values_of v(u"color-schema(system)");
  tool::handle<gool::image_filter> f = html::make_image_filter(v.list[0]);
  gool::set_system_color_hook(before);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->variant(), 5);
  auto& s = static_cast<gool::image_filter_color_schema_5&>(*f);
  const uint32_t codes[5] = {0x15, 0x10, 0x0F, 0x16, 0x14};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.colors[i], 0xFF000000u | codes[i] * 0x010101u) << i;
}

TEST(ImageTransformation, HueAndSaturationOfColours) {
  values_of v(u"hue(lime) saturation(#808080) hue(2) opacity(0.25)");
  html::image_layer layer;
  html::parse_image_transformation(layer, v.slice());
  EXPECT_EQ(chain_of(layer), "hue(120) saturation(0.000000) hue(2) opacity(0.250000)");
}

TEST(CssWord, Conversion) {
  tool::value none = html::value_from_css_word(u"none");
  EXPECT_TRUE(tool::value::is_none(none));
  tool::value len = html::value_from_css_word(u"12.5px");
  EXPECT_TRUE(len.is_int());
  EXPECT_EQ(len.units(), 7u);
  EXPECT_EQ(len.get_int(), 12500);
  tool::value bare = html::value_from_css_word(u"3");
  EXPECT_EQ(bare.units(), 23u);  // a bare number is in physical pixels
  EXPECT_EQ(bare.get_int(), 3000);
  tool::value colour = html::value_from_css_word(u"#ff0000");
  ASSERT_EQ(colour.type(), uint32_t(tool::value::t_color));
  EXPECT_EQ(colour.payload(), gool::color_word::direct(255, 0, 0, 255));
  tool::value name = html::value_from_css_word(u"whatever");
  EXPECT_TRUE(name.is_symbol());
  EXPECT_EQ(name.get_chars(), tool::wchars(u"whatever"));
}

TEST(CssWord, Predicates) {
  values_of v(u"f(1, 1.5, 50%, 2px, 90deg, \"x\")");
  bool number_or_percent[] = {true, true, true, false, false, false};
  bool angle[] = {false, false, false, false, true, false};
  ASSERT_EQ(v.list.size(), 1u);
  const tool::function_value* f = v.list[0].get_map();
  ASSERT_EQ(f->params.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(html::is_number_or_percent(f->params.value_at(i)), number_or_percent[i]) << i;
    EXPECT_EQ(html::is_angle(f->params.value_at(i)), angle[i]) << i;
  }
}

}  // namespace
