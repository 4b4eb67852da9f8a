// Matching through a bag's rule index: for every element of a page, the rules matched are exactly
// those a scan of every rule finds, in the bag's order; the index follows rules added, removed and
// cleared after it was built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/cascade_ctx.h"
#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "tests/html/css/selector_fixture.h"

namespace {

using html::element;

void add_sheet(html::document* doc, const std::string& text, const char* key = "") {
  tool::wstring t = selector_test::wide(text);
  html::css_parser p(tool::string(key), t.view(), doc, tool::string("http://site/a.css"), 1);
  ASSERT_TRUE(p.parse_sheet(tool::wchars(u""), false, nullptr));
}

struct page {
  tool::handle<html::document> doc{new html::document("http://site/page.html", html::tag::t_html)};
  std::vector<element*> all;
  explicit page(const char* markup) {
    tool::handle<element> body = selector_test::tree(markup);
    doc->append(body, nullptr);
    selector_test::collect(body, all);
  }
};

// The rules the bag matches for the element, in the order they reach the cascade.
std::vector<const html::style_prop_bag*> indexed(html::style_bag* bag, element* e, html::document* d) {
  html::cascade_ctx ctx;
  bag->match_rules(e, d, ctx);
  std::vector<const html::style_prop_bag*> out;
  for (const html::cascade_ctx::entry& en : ctx.sources) out.push_back(en.source.ptr());
  return out;
}

bool for_pseudo_element(const html::style_def* r) {
  return r->pseudo_element != html::pseudo_none && r->pseudo_element != 0x80000001u;
}

// Every rule tried in the bag's order; those for pseudo-elements, which only flag the element,
// apart.
void scan(html::style_bag* bag, element* e, html::document* d, std::vector<const html::style_prop_bag*>& sources,
          std::vector<const html::style_def*>& flagging) {
  for (const tool::handle<html::style_def>& r : bag->rules)
    if (html::style_def::match(r, e, d, false)) {
      if (for_pseudo_element(r))
        flagging.push_back(r.ptr());
      else
        sources.push_back(r.ptr());
    }
}

void expect_same_as_scan(page& p, const char* what) {
  html::style_bag* bag = p.doc->styles.ptr();
  for (element* e : p.all) {
    std::vector<const html::style_prop_bag*> sources;
    std::vector<const html::style_def*> flagging, hit;
    scan(bag, e, p.doc, sources, flagging);
    for (const tool::handle<html::style_def>& r : bag->rules) r->hits = 0;
    std::string name = selector_test::utf8(e->selector_text().view());
    EXPECT_EQ(indexed(bag, e, p.doc), sources) << what << ": " << name;
    for (const tool::handle<html::style_def>& r : bag->rules)
      if (r->hits && for_pseudo_element(r)) hit.push_back(r.ptr());
    EXPECT_EQ(hit, flagging) << what << ": " << name;
  }
}

TEST(RuleIndex, MatchesWhatAScanOfEveryRuleMatchesInOrder) {
  // Ids, classes (repeated on an element, several per compound, case differing), tags, "*",
  // attributes, states, :not(), combinators, pseudo-elements, and rules whose specificity
  // interleaves buckets.
  page p("body(div#main.menu.x(p.x.x.y(span.Y b#lone) ul.menu(li.item.active(a) li(a.x) li#l3.item)) "
         "section.card(p#p2(em) div.title.x.card))");
  add_sheet(p.doc,
            "#main { color: red } .x { margin-left: 1px } .y.x { margin-left: 2px } .Y { color: blue } "
            "p { padding-top: 1px } * { padding-left: 1px } [id] { padding-right: 1px } "
            "li:first-child { color: green } ul.menu > li.item a { font-weight: 700 } "
            ".x:not(p) { margin-top: 3px } div p.x span { margin-right: 1px } #l3.item { color: lime } "
            "b#lone.x { color: red } .card .title { margin-top: 5px } li + li { margin-bottom: 1px } "
            ".x::before { content: 'x' } p::after { content: 'p' } .item:hover { color: red } "
            "section > p:only-child, em, .nothing-has-this { color: blue }");
  ASSERT_GT(p.doc->styles->rules.size(), 20u);
  expect_same_as_scan(p, "parsed sheet");
  // The element whose classes repeat meets each of its rules once.
  element* repeated = p.all[2];
  ASSERT_EQ(selector_test::utf8(repeated->selector_text().view()), "p.x x y");
  EXPECT_EQ(indexed(p.doc->styles, repeated, p.doc).size(), 4u);  // .x .y.x p *
}

TEST(RuleIndex, FollowsRulesAddedRemovedAndCleared) {
  page p("body(p.a#one(span.b) p.b)");
  add_sheet(p.doc, ".a { color: red } span { color: blue }", "A");
  html::style_bag* bag = p.doc->styles.ptr();
  element* one = p.all[1];
  element* span = p.all[2];
  ASSERT_EQ(indexed(bag, one, p.doc).size(), 1u);  // the index is built now

  // A rule added without sorting (as a script adds one) is found at once.
  bool ok = false;
  auto list = selector_test::parse_list("#one {}", ok, bag);
  ASSERT_TRUE(ok);
  bag->add_rule(tool::string("B"), list[0], nullptr);
  EXPECT_EQ(indexed(bag, one, p.doc).size(), 2u);
  expect_same_as_scan(p, "after add_rule");

  add_sheet(p.doc, ".b { color: green } p span.b { margin-left: 1px }", "C");
  EXPECT_EQ(indexed(bag, span, p.doc).size(), 3u);
  expect_same_as_scan(p, "after a second sheet");

  bag->remove_source(tool::chars("A"));
  EXPECT_EQ(indexed(bag, one, p.doc).size(), 1u);  // only "#one" is left for it
  EXPECT_EQ(indexed(bag, span, p.doc).size(), 2u);
  expect_same_as_scan(p, "after remove_source");

  bag->clear();
  EXPECT_TRUE(indexed(bag, one, p.doc).empty());
  // A writer of the array that goes around the bag's members says so.
  bag->rules.push(list[0]);
  bag->rules_changed();
  EXPECT_EQ(indexed(bag, one, p.doc).size(), 1u);
}

}  // namespace
