// Keyword enumerations: lookups, declaration values, enumeration values and names.
#include "html/css/keyword_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace kw = html::keywords;

std::string narrow(tool::wchars s) { return std::string(s.begin(), s.end()); }

TEST(Keywords, ReadingDeclarationValues) {
  struct row {
    const html::keyword_table* table;
    tool::value v;
    bool ok;
    int32_t want;
  };
  const row rows[] = {
      {&kw::display, tool::value(u"INHERIT"), true, html::enum_inherit},
      {&kw::position, tool::value(u"Inherit"), true, html::enum_inherit},
      {&kw::display, tool::value(u"Block"), true, 3},
      {&kw::display, tool::value(u"blocks"), false, 0},
      {&kw::display, tool::value::make_null(0xAFEE), true, 0},   // none
      {&kw::position, tool::value::make_null(0xAFEE), false, 0}, // no "none" row
      {&kw::overflow, tool::value::make_null(0xAFEE), true, -1},
      {&kw::overflow, tool::value::make_null(0xAFEF), true, 3},  // auto
      {&kw::display, tool::value::make_null(0xFFFF), true, html::enum_inherit},
      {&kw::position, tool::value(int32_t(7)), true, 7},         // ints are stored as they are
      {&kw::position, html::keyword_to_value(kw::display, 2), false, 0},
      {&kw::display, html::keyword_to_value(kw::display, 2), true, 2},
      {&kw::display, tool::value(), false, 0},
      {&kw::display, tool::value(1.0), false, 0},
      {&kw::white_space, tool::value(u"no-wrap"), true, 1},
      {&kw::text_transform, tool::value(u"UPPERCASE"), true, 2},
  };
  for (const row& r : rows) {
    int32_t out = 12345;
    EXPECT_EQ(html::keyword_from_value(*r.table, r.v, out), r.ok) << narrow(r.table->label);
    EXPECT_EQ(out, r.ok ? r.want : 12345) << narrow(r.table->label);
    EXPECT_EQ(html::keyword_from_value(*r.table, r.v), r.ok ? r.want : html::enum_unset);
  }
}

TEST(Keywords, EnumerationValuesKeepTheirTable) {
  tool::value v = html::keyword_to_value(kw::clip, 3);
  EXPECT_TRUE(v.is_enum());
  EXPECT_EQ(v.units(), 3u);
  EXPECT_EQ(html::table_of(v), &kw::clip);
  EXPECT_FALSE(v == html::keyword_to_value(kw::clip_box, 3));
  EXPECT_TRUE(v == html::keyword_to_value(kw::clip, 3));
  EXPECT_TRUE(html::keyword_to_value(kw::display, html::enum_unset).is_undefined());
  tool::value inherit = html::keyword_to_value(kw::display, html::enum_inherit);
  EXPECT_TRUE(inherit.is_null());
  EXPECT_EQ(inherit.units(), 0xFFFFu);
}

TEST(Keywords, NamesAndCanonicalRows) {
  EXPECT_EQ(narrow(html::enum_to_name(3, kw::display)), "block");
  EXPECT_EQ(narrow(html::enum_to_name(12, kw::display)), "{unknown}");
  EXPECT_EQ(narrow(html::enum_to_name(html::enum_unset, kw::display)), "");
  EXPECT_EQ(narrow(html::enum_to_name(html::enum_inherit, kw::display)), "inherit");
  EXPECT_EQ(narrow(html::enum_to_name(1, kw::white_space)), "nowrap");
  EXPECT_EQ(narrow(html::enum_to_name(0, kw::font_rendering_mode)), "sub-pixel");
  EXPECT_EQ(narrow(html::enum_to_name(0, kw::image_rendering_mode)), "default");
  EXPECT_EQ(narrow(html::enum_to_name(3, kw::flow)), "horizontal-wrap");
  EXPECT_EQ(narrow(html::enum_to_name(0, nullptr, 0)), "{unknown}");
  EXPECT_EQ(narrow(kw::text_transform.label), "text-tranform");
  int32_t out = 0;
  EXPECT_TRUE(html::keyword_lookup(kw::flow, tool::wchars(u"V-FLOW"), out));
  EXPECT_EQ(out, 4);
  EXPECT_FALSE(html::keyword_lookup(kw::flow, tool::wchars(u"v-flo"), out));
  EXPECT_FALSE(html::keyword_lookup(kw::flow, tool::wchars(u"v-flows"), out));
}

TEST(Keywords, LigatureLists) {
  auto list = [](std::initializer_list<const char16_t*> words) {
    tool::value a = tool::value::make_array();
    for (const char16_t* w : words) a.push(tool::value(w));
    return a;
  };
  struct row {
    tool::value list;
    bool ok;
    int32_t want;
  };
  const row rows[] = {
      {list({u"no-common-ligatures", u"no-contextual"}), true, 9},
      {list({u"no-common-ligatures", u"no-contextual", u"normal"}), true, 0},
      {list({u"none"}), true, 255},
      {list({u"bogus"}), false, html::enum_unset},
      {list({}), false, html::enum_unset},
  };
  for (const row& r : rows) {
    int32_t v = html::enum_unset;
    EXPECT_EQ(html::font_variant_ligatures_from_list(r.list, v), r.ok);
    EXPECT_EQ(v, r.want);
  }
  int32_t v = 2;  // a set value is OR-ed into
  EXPECT_TRUE(html::font_variant_ligatures_from_list(list({u"no-historical-ligatures"}), v));
  EXPECT_EQ(v, 6);
}

}  // namespace
