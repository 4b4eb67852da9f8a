// The inspector's queries on laid-out pages (the computed style as a map, the applied sources in
// cascade order) and the label lookup through "for" and "at".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/applied_rules.h"
#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "tests/html/layout/container_fixture.h"
#include "tool/utf8.h"

namespace {

using layout_test::box_page;

std::string text(const tool::value& v) { return tool::to_utf8(v.to_string().view()).c_str(); }

// Each applied source as "<type>" or "<type> <selector>".
std::vector<std::string> kinds(const tool::value& rules) {
  std::vector<std::string> out;
  for (size_t i = 0; i < rules.size(); ++i) {
    tool::value r = rules.get_item(i);
    std::string k = text(r.get_item("type"));
    if (k == "style-rule") k += " " + text(r.get_item("selector"));
    out.push_back(k);
  }
  return out;
}

TEST(ElementInspector, UsedStylePropertiesMapTheComputedStyle) {
  box_page pg("#t { width: 33px; color: #f00 }", "<div id=t></div>");
  tool::value props;
  EXPECT_TRUE(pg.find("t")->used_style_properties(pg.view(), props));
  ASSERT_TRUE(props.is_map());
  EXPECT_EQ(text(props.get_item("width")), "33px");
  EXPECT_TRUE(props.get_item("color").is_color());
  EXPECT_TRUE(props.get_item("no-such-property").is_undefined());
}

TEST(ElementInspector, AppliedRulesInCascadeOrder) {
  box_page pg("div { height: 3px } #t { color: red } .k { margin: 1px }",
              "<div id=t class=k style=\"width: 10px\"></div><div id=u></div>");
  html::element* t = pg.find("t");
  ASSERT_TRUE(t->set_runtime_style_property(pg.view(), "height", tool::value::make_length(7000, 7)));
  tool::value rules;
  EXPECT_TRUE(t->applied_style_rules(pg.view(), rules));
  ASSERT_TRUE(rules.is_array());
  std::vector<std::string> got = kinds(rules);
  // The tag defaults and master rules lead; the document's rules follow in rule order, then the
  // style attribute and the runtime style. The parent's style is not among them.
  std::vector<std::string> tail(got.end() - std::min<ptrdiff_t>(5, ptrdiff_t(got.size())), got.end());
  // (The bag orders its rules by specificity.)
  EXPECT_EQ(tail, (std::vector<std::string>{"style-rule div", "style-rule .k", "style-rule #t", "inline-style",
                                             "runtime-style"}));
  for (const std::string& k : got) EXPECT_TRUE(k == "default-style" || k.rfind("style-rule", 0) == 0 ||
                                               k == "inline-style" || k == "runtime-style") << k;
  // The rule's value form carries its declarations.
  tool::value hash_rule = rules.get_item(rules.size() - 3);
  EXPECT_TRUE(hash_rule.get_item("properties").get_item("color").is_color());

  // Asked again, the sources are collected afresh: the same list.
  tool::value again;
  t->applied_style_rules(pg.view(), again);
  EXPECT_EQ(kinds(again), got);

  // Another element gets only what applies to it.
  tool::value other;
  pg.find("u")->applied_style_rules(pg.view(), other);
  std::vector<std::string> u = kinds(other);
  EXPECT_EQ(u.back(), "style-rule div");

  // Without a document there is nothing to enumerate.
  tool::handle<html::element> loose(new html::element(html::tag::t_div));
  html::applied_rules none;
  loose->enumerate_applied_rules(nullptr, none);
  EXPECT_TRUE(none.sources.is_empty());
  tool::value empty;
  EXPECT_TRUE(loose->applied_style_rules(nullptr, empty));
  EXPECT_TRUE(empty.is_array());
  EXPECT_EQ(empty.size(), 0u);
}

TEST(ElementInspector, MasterRulesComeBeforeTheDocumentsRules) {
  static html::style_bag* master = nullptr;
  tool::handle<html::style_bag> bag(new html::style_bag());
  master = bag.ptr();
  html::master_bag_fn previous = html::set_master_style_bag_hook([] { return master; });
  {
    box_page pg("div { height: 3px }", "<div id=t class=m></div>");
    tool::wstring sheet(u"div.m { margin: 2px }");
    html::css_parser parser(tool::string(""), sheet.view(), pg.doc(), tool::string("http://master/m.css"), 1);
    ASSERT_TRUE(parser.parse_sheet(tool::wchars(u""), false, bag.ptr()));
    tool::value rules;
    ASSERT_TRUE(pg.find("t")->applied_style_rules(pg.view(), rules));
    int master_at = -1, document_at = -1;
    for (size_t i = 0; i < rules.size(); ++i) {
      tool::value r = rules.get_item(i);
      if (text(r.get_item("type")) != "style-rule") continue;
      if (text(r.get_item("selector")) == "div.m" && text(r.get_item("file")) == "http://master/m.css")
        master_at = int(i);
      if (text(r.get_item("selector")) == "div") document_at = int(i);
    }
    EXPECT_GE(master_at, 0);
    EXPECT_GT(document_at, master_at);
  }
  html::set_master_style_bag_hook(previous);
  master = nullptr;
}

TEST(ElementInspector, LabelTargetFollowsFor) {
  box_page pg("", "<label id=l1 for=\"#in\">a</label><label id=l2 for=\"#nothing\">b</label>"
                  "<label id=l3>c</label><div id=box><input id=in></div>");
  struct row {
    const char* label;
    const char* expected;
  } rows[] = {{"l1", "in"}, {"l2", "l2"}, {"l3", "l3"}};
  for (const row& r : rows)
    EXPECT_EQ(layout_test::name_of(pg.find(r.label)->label_target(pg.view())), r.expected) << r.label;
  tool::handle<html::element> loose(new html::element(html::tag::t_label));
  loose->attributes.set(html::attribute_name_id("for"), tool::wstring(u"#in"));
  EXPECT_EQ(loose->label_target(nullptr), loose.ptr());  // no document to search
}

}  // namespace
