// Style attributes, property value texts, runtime styles and replacing a document's rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "html/css/property_registry.h"
#include "html/css/property_setter.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/style_prop_list.h"
#include "html/css/style_texts.h"
#include "html/dom/document.h"
#include "value_dump.h"

namespace {

using value_test::dump;

struct doc_fixture {
  tool::handle<html::document> doc{new html::document("http://site/page.html", 0)};
};

std::string row_text(const html::style_prop_list& list) {
  std::string out;
  for (const auto& e : list.row(false))
    out += std::string(html::css_property_name(int32_t(e.id)).c_str()) + "=" + dump(e.value) + ";";
  return out;
}

TEST(StyleTexts, InlineStyleKeepsWhatItCouldRead) {
  doc_fixture f;
  auto list = html::parse_inline_style(f.doc, u"color: red; width: 1px 2px); width: 10px");
  ASSERT_TRUE(list);
  EXPECT_EQ(row_text(*list), "color=color ff;width=len 10000/u7;");
  EXPECT_EQ(dump(list->describe().get_item("type")), "\"inline-style\"");
  // A "/" with no value before it spoils its own declaration, not the ones after it.
  for (const char16_t* text : {u"margin:/x; color:green", u"margin: 1px, / 2px; color:green"})
    EXPECT_EQ(row_text(*html::parse_inline_style(f.doc, text)), "color=color 8000;");
  auto empty = html::parse_inline_style(f.doc, u"");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 0u);
  // The last declaration needs no ";", a custom property's as well as any other's.
  auto customs = html::parse_inline_style(f.doc, u"--a: 1px; color: red; --b: var(--a)");
  ASSERT_EQ(customs->custom_properties().size(), 2u);
  EXPECT_EQ(dump(customs->custom_properties().value_at(0)), "len 1000/u7");
  EXPECT_EQ(dump(customs->custom_properties().value_at(1)), "var(\"--a\")");
  EXPECT_EQ(row_text(*customs), "color=color ff;");
  // URLs resolve against the document.
  auto urls = html::parse_inline_style(f.doc, u"background-image: url(a.png)");
  EXPECT_EQ(row_text(*urls), "background-image=url \"http://site/a.png\";");
}

TEST(StyleTexts, PropertyTextIntoAList) {
  doc_fixture f;
  const int32_t width = html::css_property_id("width"), margin = html::css_property_id("margin");
  tool::handle<html::style_prop_list> list(new html::style_prop_list);
  html::set_style_text(f.doc, width, u"10px", list);
  html::set_style_text(f.doc, margin, u"1px 2px", list);
  html::set_style_text(f.doc, width, u"", list);
  EXPECT_EQ(row_text(*list), "width=len 10000/u7;margin=[0: len 1000/u7, len 2000/u7];width=undef;");
  EXPECT_TRUE(list->row(false)[1].joined);  // handed to the setter as two values again
  html::set_style_text(f.doc, width, u"rgb(1, 2", list);
  EXPECT_EQ(list->size(), 3u);
}

TEST(StyleTexts, ValueTextAnswersZeroOrTwo) {
  doc_fixture f;
  const int32_t margin = html::css_property_id("margin");
  tool::handle<html::style_prop_list> list(new html::style_prop_list);
  EXPECT_EQ(html::set_style_value_text(f.doc, list, margin, tool::wstring(u"1px 2px")), 0);
  EXPECT_EQ(html::set_style_value_text(f.doc, list, margin, tool::wstring(u"3px")), 0);
  EXPECT_EQ(html::set_style_value_text(f.doc, list, margin, tool::wstring(u"")), 0);
  EXPECT_EQ(row_text(*list), "margin=[0: len 1000/u7, len 2000/u7];margin=len 3000/u7;margin=undef;");
  EXPECT_FALSE(list->row(false)[0].joined);  // one array value
  EXPECT_EQ(html::set_style_value_text(f.doc, list, margin, tool::wstring(u"rgb(1, 2")), 2);
  EXPECT_EQ(list->size(), 3u);
}

TEST(StyleTexts, RuntimeStyleAnswersWhetherItChanged) {
  doc_fixture f;
  const int32_t width = html::css_property_id("width");
  tool::handle<html::style_prop_map> map(new html::style_prop_map);
  EXPECT_TRUE(html::parse_runtime_style(f.doc, map, width, u"10px"));
  EXPECT_FALSE(html::parse_runtime_style(f.doc, map, width, u"10px"));
  EXPECT_TRUE(html::parse_runtime_style(f.doc, map, width, u"12px"));
  EXPECT_FALSE(html::parse_runtime_style(f.doc, map, width, u"rgb(1, 2"));
  EXPECT_EQ(row_text(*map), "width=len 12000/u7;");
  EXPECT_EQ(map->change_class, html::change_remeasure);
  EXPECT_TRUE(html::parse_runtime_style(f.doc, map, width, u""));
  EXPECT_EQ(map->size(), 0u);
  EXPECT_FALSE(html::parse_runtime_style(f.doc, map, width, u""));
}

TEST(StyleTexts, AddedTextReplacesTheDocumentsRules) {
  doc_fixture f;
  html::style_bag& bag = *f.doc->styles;
  EXPECT_TRUE(html::add_style_text(f.doc, u"a { color: red } b { color: blue }", tool::string("http://site/one.css")));
  EXPECT_EQ(bag.rules.size(), 2u);
  EXPECT_TRUE(html::add_style_text(f.doc, u"i { color: red }", tool::string()));
  ASSERT_EQ(bag.rules.size(), 1u);
  EXPECT_EQ(bag.rules[0]->sequence, 1u);  // the rule counter starts again
  EXPECT_TRUE(html::add_style_text(f.doc, u"", tool::string()));
  EXPECT_EQ(bag.rules.size(), 0u);
}

// A process whose first style work is a style attribute sets the name tables up on the way: the
// tag defaults they build use the property setter, which must not be the one setting them up.
TEST(StyleTextsDeathTest, FirstStyleTextOfANewProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process, not a fork of this one
  EXPECT_EXIT(
      {
        tool::handle<html::document> doc(new html::document("http://site/page.html", 0));
        auto list = html::parse_inline_style(doc, u"margin: 1px 2px");
        html::style s;
        html::style_sink sink(doc, &s);
        list->apply(sink, false);
        std::exit(row_text(*list) == "margin=[0: len 1000/u7, len 2000/u7];" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
