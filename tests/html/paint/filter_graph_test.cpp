// Filter lists into effect calls: names, amounts, angles, the drop-shadow walk and its failure,
// and the radii, offsets and amounts kept usable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/css_parser.h"
#include "html/css/filter_values.h"
#include "html/paint/filter_graph.h"
#include "tests/html/layout/layout_fixture.h"
#include "tests/html/paint/recording_builder.h"

namespace {

using strings = std::vector<std::string>;

// The value list of a declaration value text.
tool::array<tool::value> values_of(html::document* d, const char16_t* text) {
  tool::wstring t(text);
  html::css_parser p(tool::string(""), t.view(), d, tool::string("http://site/a.css"), 1);
  tool::array<tool::value> list;
  bool important = false;
  EXPECT_TRUE(p.parse_value_list(list, important));
  return list;
}

TEST(FilterGraph, CallsInListOrder) {
  layout_test::page page("<html><body><div id=e style='color: rgb(0, 0, 255)'></div></body></html>");
  page.lay_out();
  html::element* e = page.find("e");
  const struct {
    const char16_t* text;
    bool ok;
    strings calls;
  } cases[] = {
      {u"blur(4px) grayscale(100%)", true, {"blur 4", "grayscale 1"}},
      {u"invert(0)", true, {"invert"}},
      {u"drop-shadow(2px 3px red)", true, {"drop_shadow 2 3 0 0 ffff0000"}},
      {u"drop-shadow(red 2px 3px 4px 5px)", true, {"drop_shadow 2 3 4 5 ffff0000"}},
      // Without a colour, the element's own.
      {u"drop-shadow(2px 3px)", true, {"drop_shadow 2 3 0 0 ff0000ff"}},
      {u"drop-shadow(0 2px)", true, {"drop_shadow 0 2 0 0 ff0000ff"}},
      // Colour and length calls count as a colour and a length.
      {u"drop-shadow(rgb(0, 128, 0) 1px 2px)", true, {"drop_shadow 1 2 0 0 ff008000"}},
      {u"drop-shadow(var(w, 4px) 2px)", true, {"drop_shadow 4 2 0 0 ff0000ff"}},
      // A fifth length or a second colour fails the build there; what came before stays.
      {u"sepia(1) drop-shadow(1px 2px 3px 4px 5px) blur(1px)", false, {"sepia 1"}},
      {u"drop-shadow(1px 2px red blue) blur(1px)", false, {}},
      {u"foo(1) blur(2px)", true, {"blur 2"}},
      {u"Blur(4px) sepia(50%)", true, {"sepia 0.5"}},
      {u"hue-rotate(90deg) hue-rotate(180)", true, {"hue_rotate 1.5708", "hue_rotate 3.14159"}},
      {u"contrast(0.5) saturate(20%)", true, {"contrast 0.5", "saturate 0.2"}},
      // Integer amounts are numbers, not 0.
      {u"brightness(2) opacity(1) saturate(3)", true, {"brightness 2", "opacity 1", "saturate 3"}},
      // Radii stay within what the blur effect takes; offsets and spreads within the layout range.
      {u"blur(5000px) blur(-3px)", true, {"blur 1000", "blur 0"}},
      {u"drop-shadow(2000000in -2000000in 9000px -2000000in)", true,
       {"drop_shadow 3.35544e+07 -3.35544e+07 1000 -3.35544e+07 ff0000ff"}},
      {u"grayscale() blur()", true, {"grayscale 0", "blur 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tool::string(tool::wchars(c.text)).c_str());
    tool::array<tool::value> list = values_of(page.doc(), c.text);
    paint_test::recording_builder b;
    EXPECT_EQ(html::build_filter_graph(page.view(), e, tool::slice<tool::value>(list.head(), list.size()), b), c.ok);
    EXPECT_EQ(b.calls, c.calls);
  }
}

TEST(FilterGraph, ALengthResolvesForTheView) {
  layout_test::page page("<html><body><div id=e></div></body></html>");
  page.lay_out();
  page.view()->set_pixels_per_inch({192, 192});
  tool::array<tool::value> list = values_of(page.doc(), u"blur(0.25in)");
  paint_test::recording_builder b;
  EXPECT_TRUE(html::build_filter_graph(page.view(), page.find("e"), tool::slice<tool::value>(list.head(), list.size()), b));
  EXPECT_EQ(b.calls, strings{"blur 48"});
}

TEST(FilterGraph, StoredFilterListsBuildAsRead) {
  // What the property reader stores is what painting builds from.
  tool::handle<html::document> d(new html::document("http://site/page.html", 0));
  tool::array<tool::value> list = values_of(d, u"blur(4px) grayscale(100%)");
  tool::handle<html::filter_v::list_t> stored;
  ASSERT_TRUE(html::parse_filter_list(stored, tool::slice<tool::value>(list.head(), list.size())));
  paint_test::recording_builder b;
  EXPECT_TRUE(html::build_filter_graph(nullptr, nullptr,
                                       tool::slice<tool::value>(stored->items.head(), stored->items.size()), b));
  EXPECT_EQ(b.calls, (strings{"blur 4", "grayscale 1"}));
}

}  // namespace
