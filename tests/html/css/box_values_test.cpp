// Box field readers on fresh styles: corner radii (with the slash split, also from a sheet through
// the declaration list), overflow with its scroll manner, image positions in each form, image
// sizes and frames, the transform origin, and the style markers.
#include <gtest/gtest.h>

#include <string>

#include "html/css/box_values.h"
#include "html/css/css_parser.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/style_def.h"
#include "html/css/style_prop_list.h"
#include "html/dom/document.h"
#include "html/view/view.h"
#include "tool/function_value.h"
#include "values_of.h"

namespace {

using html::length_value;

// "unit:number" of a length, for compact expectations.
std::string lv(const length_value& l) { return std::to_string(l.unit()) + ":" + std::to_string(l.number()); }

using value_test::values_of;

// Corners in the order top-left, top-right, bottom-right, bottom-left: "h/v" each.
std::string corners(const html::style& s) {
  std::string out;
  for (int c = 0; c < 4; ++c)
    out += (c ? " " : "") + lv(s.border_radii[c * 2]) + "/" + lv(s.border_radii[c * 2 + 1]);
  return out;
}

TEST(BoxValues, BorderRadiusCountsAndTheSlash) {
  struct {
    const char16_t* text;
    bool ok;
    const char* expected;
  } cases[] = {
      {u"4px 8px 12px", true, "7:4000/7:4000 7:8000/7:8000 7:12000/7:12000 7:8000/7:8000"},
      {u"4", true, "13:4000/13:4000 13:4000/13:4000 13:4000/13:4000 13:4000/13:4000"},  // a bare number is dip
      {u"10px / 5px", true, "7:10000/7:5000 7:10000/7:5000 7:10000/7:5000 7:10000/7:5000"},
      {u"10px 20px / 5px 6px", true, "7:10000/7:5000 7:20000/7:6000 7:10000/7:5000 7:20000/7:6000"},
      // Five vertical radii fail, the horizontal ones stay written.
      {u"10px / 1px 2px 3px 4px 5px", false, "7:10000/7:10000 7:10000/7:10000 7:10000/7:10000 7:10000/7:10000"},
      {u"1px 2px 3px 4px 5px", false, "0:0/0:0 0:0/0:0 0:0/0:0 0:0/0:0"},
  };
  for (const auto& c : cases) {
    tool::handle<html::style> s(new html::style);
    values_of v(c.text);
    EXPECT_EQ(html::parse_border_radius(*s, v.slice()), c.ok) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(corners(*s), c.expected) << tool::string(tool::wchars(c.text)).c_str();
  }
  // A "/" string splits as well.
  tool::value items[] = {length_value(10000, length_value::px).to_value(), tool::value(u"/"),
                         length_value(5000, length_value::px).to_value()};
  tool::handle<html::style> s(new html::style);
  EXPECT_TRUE(html::parse_border_radius(*s, tool::slice<tool::value>(items, 3)));
  EXPECT_EQ(corners(*s), "7:10000/7:5000 7:10000/7:5000 7:10000/7:5000 7:10000/7:5000");

  // One corner and one axis.
  values_of two(u"3px 4px");
  EXPECT_TRUE(html::parse_corner_radius(*s, 1, two.slice()));
  EXPECT_EQ(lv(s->border_radii[2]) + " " + lv(s->border_radii[3]), "7:3000 7:4000");
  EXPECT_FALSE(html::parse_corner_radius(*s, 1, tool::slice<tool::value>()));
  EXPECT_TRUE(html::parse_corner_radius_axis(*s, 3, 1, two.slice()));
  EXPECT_EQ(lv(s->border_radii[7]), "7:3000");
}

// Hands each declaration of a rule to the radius reader, as the property setter will.
struct radius_sink : html::declaration_sink {
  tool::handle<html::style> s{new html::style};
  int calls = 0;
  bool set_property(int32_t, tool::slice<tool::value> values, html::style_bag*) override {
    ++calls;
    return html::parse_border_radius(*s, values);
  }
};

TEST(BoxValues, BorderRadiusFromASheet) {
  struct {
    const char16_t* sheet;
    const char* expected;
  } cases[] = {
      {u"a { border-radius: 10px 20px / 5px 6px }", "7:10000/7:5000 7:20000/7:6000 7:10000/7:5000 7:20000/7:6000"},
      {u"a { border-radius: 10px / 5px }", "7:10000/7:5000 7:10000/7:5000 7:10000/7:5000 7:10000/7:5000"},
  };
  for (const auto& c : cases) {
    tool::handle<html::view> view(new html::view);
    tool::handle<html::document> doc(new html::document("http://site/page.html", 0));
    doc->attach_view(view);
    {
      html::current_view_scope scope(view);
      tool::wstring t(c.sheet);
      html::css_parser p(tool::string(""), t.view(), doc, tool::string("http://site/a.css"), 1);
      p.parse_sheet(tool::wchars(), false, nullptr);
    }
    ASSERT_EQ(doc->styles->rules.size(), 1u);
    radius_sink sink;
    doc->styles->rules[0]->declarations->apply(sink, false);
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(corners(*sink.s), c.expected);
    doc->unbind(view);
  }
}

TEST(BoxValues, OverflowAndScrollManner) {
  tool::handle<html::style> s(new html::style);
  values_of hidden(u"hidden");
  EXPECT_TRUE(html::parse_overflow(s->overflow_x, s->scroll_manner_x, hidden.slice()));
  EXPECT_EQ(s->overflow_x, 1);
  values_of inherit(u"inherit");
  EXPECT_TRUE(html::parse_overflow(s->overflow_x, s->scroll_manner_x, inherit.slice()));
  EXPECT_EQ(s->overflow_x, int32_t(0x80000001u));
  values_of with_manner(u"auto scroll-manner(step: 10px)");
  EXPECT_TRUE(html::parse_overflow(s->overflow_y, s->scroll_manner_y, with_manner.slice()));
  EXPECT_EQ(s->overflow_y, 3);
  EXPECT_TRUE(s->scroll_manner_y.is_function());
  values_of bad_manner(u"scroll 5");
  EXPECT_FALSE(html::parse_overflow(s->overflow_y, s->scroll_manner_y, bad_manner.slice()));
  EXPECT_EQ(s->overflow_y, 2);  // the keyword stays written
  EXPECT_TRUE(s->scroll_manner_y.is_function());
  values_of unknown(u"sideways");
  EXPECT_FALSE(html::parse_overflow(s->overflow_y, s->scroll_manner_y, unknown.slice()));
  EXPECT_FALSE(html::parse_overflow(s->overflow_y, s->scroll_manner_y, tool::slice<tool::value>()));
  EXPECT_EQ(s->overflow_y, 2);
}

TEST(BoxValues, ImagePositions) {
  struct {
    const char16_t* text;
    bool ok;
    size_t used;
    const char* expected;  // left top right bottom
  } cases[] = {
      {u"right 10px bottom 20px", true, 4, "6:11 6:11 7:10000 7:20000"},
      {u"left 0 top 5px", true, 4, "14:0 7:5000 6:11 6:11"},  // kind 0: a bare number stays a number
      // Not the side-offset form (5 is no offset), and as top, right, bottom, left offsets a side
      // word of the other axis stands where it cannot: no position.
      {u"left 5 top 0", false, 0, ""},
      {u"left top 1px 2px", false, 0, ""},
      {u"top right bottom left", true, 4, "3:0 3:0 3:100000 3:100000"},
      {u"top left", true, 2, "3:0 3:0 6:11 6:11"},
      {u"center", true, 1, "3:50000 3:50000 6:11 6:11"},
      {u"10px", true, 1, "7:10000 3:50000 6:11 6:11"},
      {u"10px 20%", true, 2, "7:10000 3:20000 6:11 6:11"},
      {u"bottom 10px right", true, 3, "3:100000 6:11 6:11 7:10000"},
      {u"right top 5px", true, 3, "3:100000 7:5000 6:11 6:11"},
      {u"1px 2px 3px 4px", true, 4, "7:4000 7:1000 7:2000 7:3000"},  // top, right, bottom, left
      {u"left top red blue", false, 0, ""},  // four values allow only the four-value forms
      {u"red", false, 0, ""},
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    length_value offsets[4];
    tool::slice<tool::value> rest = v.slice();
    EXPECT_EQ(html::parse_position(offsets, rest), c.ok) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(v.list.size() - rest.length, c.used) << tool::string(tool::wchars(c.text)).c_str();
    if (c.ok) {
      EXPECT_EQ(lv(offsets[0]) + " " + lv(offsets[1]) + " " + lv(offsets[2]) + " " + lv(offsets[3]), c.expected)
          << tool::string(tool::wchars(c.text)).c_str();
    } else {
      EXPECT_FALSE(offsets[0].is_set());
    }
  }
}

TEST(BoxValues, ImageSizesFramesAndTransformOrigin) {
  length_value w, h;
  values_of cover(u"cover 10px");
  tool::slice<tool::value> rest = cover.slice();
  EXPECT_TRUE(html::parse_image_size(w, h, rest));
  EXPECT_EQ(lv(w) + " " + lv(h), "6:16 6:16");
  EXPECT_EQ(rest.length, 1u);
  values_of one(u"10px");
  rest = one.slice();
  EXPECT_TRUE(html::parse_image_size(w, h, rest));
  EXPECT_EQ(lv(w) + " " + lv(h), "7:10000 6:11");
  values_of two(u"10px 50%");
  rest = two.slice();
  EXPECT_TRUE(html::parse_image_size(w, h, rest));
  EXPECT_EQ(lv(w) + " " + lv(h), "7:10000 3:50000");
  EXPECT_EQ(rest.length, 0u);
  values_of bad(u"red");
  rest = bad.slice();
  EXPECT_FALSE(html::parse_image_size(w, h, rest));
  EXPECT_EQ(rest.length, 1u);

  struct {
    tool::value v;
    bool ok;
    int32_t frame;
  } frames[] = {{tool::value(u"last"), true, -1},   {tool::value(u"current"), true, -2},
                {tool::value(u"first"), true, 1},   {tool::value(u"animate"), true, 0},
                {tool::value(3), true, 3},          {tool::value(u"Last"), false, 77}};
  for (const auto& f : frames) {
    int32_t frame = 77;
    EXPECT_EQ(html::parse_image_frame(frame, f.v), f.ok);
    EXPECT_EQ(frame, f.frame);
  }

  tool::handle<html::style> s(new html::style);
  values_of origin(u"10px");
  EXPECT_TRUE(html::parse_transform_origin(*s, origin.slice()));
  EXPECT_EQ(lv(s->transform_origin_x) + " " + lv(s->transform_origin_y), "7:10000 7:10000");
  values_of failing(u"20px nonsense");
  EXPECT_FALSE(html::parse_transform_origin(*s, failing.slice()));
  EXPECT_FALSE(s->transform_origin_x.is_set());  // x cleared
}

TEST(BoxValues, Markers) {
  tool::value auto_length = length_value::make_keyword(length_value::kw_auto).to_value();
  tool::value inherit_length = length_value::make_keyword(length_value::kw_inherit).to_value();
  tool::handle<tool::function_value> var(new tool::function_value(u"var"));
  var->append(tool::value(), tool::value(u"--w"));
  var->append(tool::value(), auto_length);
  tool::value var_auto = tool::value::make_function(var);
  EXPECT_TRUE(tool::value::is_none(tool::value::make_null(0xAFEE)));
  EXPECT_FALSE(tool::value::is_none(tool::value::make_null(0xAFEF)));
  EXPECT_TRUE(tool::value::is_auto(tool::value::make_null(0xAFEF)));
  EXPECT_TRUE(tool::value::is_auto(auto_length));
  EXPECT_TRUE(tool::value::is_auto(var_auto));
  EXPECT_FALSE(tool::value::is_auto(inherit_length));
  EXPECT_TRUE(tool::value::is_inherit(inherit_length));
  EXPECT_TRUE(tool::value::is_inherit(tool::value::make_null(0xFFFF)));
  EXPECT_FALSE(tool::value::is_inherit(tool::value(u"inherit")));
}

}  // namespace
