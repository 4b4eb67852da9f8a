// The selector reader: compound chains with combinators and conditions, pseudo-classes and their
// arguments, pseudo-elements, failures, lists and selector texts, specificity of parsed selectors,
// and setting bits of the element state word.
#include <gtest/gtest.h>

#include "html/css/element_state.h"
#include "html/dom/mark_names.h"
#include "html/dom/state_bits.h"
#include "tests/html/css/selector_fixture.h"

namespace {

using namespace selector_test;

TEST(SelectorReader, ChainsAndConditions) {
  struct row {
    const char* text;
    const char* outline;
  };
  const row rows[] = {
      {"ul > li", "ul> li"},
      {"ul>li", "ul> li"},
      {"ul > > li", "ul>> li"},
      {"div p", "div p"},
      {"div > p + span", "div> p+ span"},
      {"h1+p", "h1+ p"},
      {"> li", ":s8000000000000000> li"},
      {"> > li.x", ":s8000000000000000>> li[class~x]"},
      {"*", "*"},
      {"*.a", "*[class~a]"},
      {"input|text", "input[type=text]"},
      {"(email)", "[name=email]"},
      {"a:link", "a[href]"},
      {"p#main.a.b", "p#main[class~a][class~b]"},
      {"[data-x|=en][k=\"v w\"][n==Q][w~=a][m%=b][s^=x][e$=y][c*=z][@bind]",
       "[data-x|en][k=v w][n#Q][w~a][m%b][s^x][e$y][c*z][@bind]"},
      {"[x=12][y=-3.5][ z ]", "[x=12][y=-3.5][z]"},
      {":checked:unchecked", ":s80000000"},
      {":unchecked:checked", ":s40"},
      {":rtl:ltr", ":s10000000"},
      {":expanded:collapsed", ":s400"},
      {":content-editable:content-non-editable", ":s200000000000000"},
      {":hover(top)", ":s1000000002"},
      {":hover( left )", ":s4000000002"},
      {":hover(middle)", ":s2"},
      {":root", ":s8000000000000000"},
      {":disabled:read-only:empty", ":s40180"},
      {":owns-focus:has-child:node", ":s4900000000000000"},
      {"li:first-child:last-child", "li:n(0,1):nl(0,1)"},
      {"li:only-child:only-of-type", "li:oc:ot"},
      {"p:has-child-of-type(span)", "p:c1(span)"},
      {"p:has-children-of-type( em )", "p:c(em)"},
      {"p:has(b)", "p:c(b)"},
      {"p:has-child-of-type", "p"},
      {":lang(en-US):theme(dark)", ":lang(en-US):theme(dark)"},
      {":has-bound-attributes", ":ba"},
      {"p:not(:empty):not(.x)", "p:not([class~x]):not(:s40000)"},
      {"p:not( a.b )", "p:not(a[class~b])"},
      {"div::before", "div::10000"},
      {"::after", "::20000"},
      {"li::marker", "li::40000"},
      {"x::shade", "x::80000"},
  };
  for (const row& r : rows) EXPECT_EQ(outline(parse_one(r.text)), r.outline) << r.text;
}

TEST(SelectorReader, NthArguments) {
  struct row {
    const char* argument;
    int32_t step, offset;
  };
  const row rows[] = {
      {"odd", 2, 1},   {"even", 2, 2},  {"2n+1", 2, 1}, {"2n-1", 2, -1}, {"2n + 1", 2, 1}, {"n+3", 1, 3},
      {"-n+3", -1, 3}, {"+n", 1, 0},    {"n", 1, 0},    {"3", 0, 3},     {"-2", 0, -2},   {"0n+4", 0, 4},
      {"-2n+7", -2, 7},
      // Selects no position but stays a condition.
      {"0", 0, -1},    {"0n+0", 0, -1},
      // Saturated.
      {"99999999999n+1", 2147483647, 1}, {"n-99999999999", 1, -2147483647 - 1},
  };
  for (const row& r : rows) {
    auto d = parse_one(std::string(":nth-child(") + r.argument + ")");
    ASSERT_TRUE(d) << r.argument;
    EXPECT_EQ(d->nth_child[0], r.step) << r.argument;
    EXPECT_EQ(d->nth_child[1], r.offset) << r.argument;
    auto last = parse_one(std::string(":nth-last-child(") + r.argument + ")");
    ASSERT_TRUE(last) << r.argument;
    EXPECT_EQ(last->nth_last_child[0], r.step) << r.argument;
  }
}

TEST(SelectorReader, Failures) {
  const char* rows[] = {
      "a ~ b", "div::before::after", ":not(::before)", ":HOVER", ":hover(1)", ":hover(top",
      "a >", "+ a", "> ", "a +", "[x", "[x=]", "[x=y", "[x y]", "[1]", "(1)", "(a", "|", "p|",
      ":lang", ":lang()", ":theme(a", ":nth-child", ":nth-child(x)", ":nth-child(2n+)", ":nth-child (2)",
      ":has-child-of-type(1)", ":has(", ":not", ":not (a)", ":not(a b)", ":not(a", "::mark()",
      "::mark(1)", "::other", ":unknown", "a!", "#", ".", "a:", "a::",
  };
  for (const char* text : rows) EXPECT_EQ(outline(parse_one(text)), "FAIL") << text;
  // Queries have no bag: no pseudo-elements.
  EXPECT_EQ(outline(parse_one("p::before", false)), "FAIL");
  EXPECT_EQ(outline(parse_one("p.a", false)), "p[class~a]");
}

TEST(SelectorReader, NestingAndLengthAreBounded) {
  std::string nested;
  for (int i = 0; i < 40; ++i) nested += ":not(";
  nested += "a";
  for (int i = 0; i < 40; ++i) nested += ")";
  EXPECT_EQ(outline(parse_one(nested)), "FAIL");
  EXPECT_EQ(outline(parse_one(":not(:not(a))")), ":not(:not(a))");

  std::string chain;
  for (int i = 0; i < html::css_parser::max_selector_compounds; ++i) chain += "a ";
  EXPECT_NE(outline(parse_one(chain)), "FAIL");
  EXPECT_EQ(outline(parse_one(chain + "a")), "FAIL");
}

TEST(SelectorReader, MarkNamesJoinIntoOneFlag) {
  auto d = parse_one("::mark(sel1, sel2)");
  ASSERT_TRUE(d);
  uint16_t joined = html::name_bit16("sel1 sel2");
  EXPECT_NE(joined, 0);
  EXPECT_EQ(d->pseudo_element, joined);
  EXPECT_EQ(parse_one("::highlight(sel1 sel2)")->pseudo_element, joined);
  EXPECT_NE(parse_one("::mark(sel1)")->pseudo_element, joined);
}

TEST(SelectorReader, ListsTextsAndTheBrace) {
  tool::handle<html::style_bag> bag(new html::style_bag());
  bool ok = false;
  auto list = parse_list("h1 , p.x>a\n{ color: red }", ok, bag);
  ASSERT_TRUE(ok);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(utf8(list[0]->selector_text.view()), "h1 ");
  EXPECT_EQ(utf8(list[1]->selector_text.view()), "p.x>a\n");
  EXPECT_EQ(list[1]->line, 1);
  EXPECT_EQ(std::string(list[1]->file.c_str()), "http://site/s.css");
  EXPECT_FALSE(list[1]->left->file.length());  // only the rightmost compound carries the source

  // No brace: the selectors read stay (element queries read this way).
  list = parse_list("a, b.c", ok, nullptr);
  EXPECT_FALSE(ok);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(outline(list[1]), "b[class~c]");

  // A failing selector clears the list.
  list = parse_list("a, b ~ c {}", ok, bag);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(list.empty());
}

TEST(SelectorReader, SpecificityOfParsedSelectors) {
  struct row {
    const char* text;
    uint32_t ids, middle, tags;
  };
  const row rows[] = {
      {"div #a > p.b:hover", 1, 2, 2},
      {"*", 0, 0, 1},  // the universal tag counts
      {"p:not(.x):not(#y)", 0, 0, 1},
      {"li:nth-child(2):last-child", 0, 2, 1},
      {"a:link[x]", 0, 2, 1},
      {":hover(top)", 0, 2, 0},  // every state bit counts
      {"> li", 0, 1, 1},
  };
  for (const row& r : rows) {
    auto d = parse_one(r.text);
    ASSERT_TRUE(d) << r.text;
    uint32_t ids = 0, middle = 0, tags = 0;
    html::style_def::specificity(d, ids, middle, tags);
    EXPECT_EQ(ids, r.ids) << r.text;
    EXPECT_EQ(middle, r.middle) << r.text;
    EXPECT_EQ(tags, r.tags) << r.text;
  }
}

TEST(ElementState, SetMasksAndExcludes) {
  using namespace html;
  struct row {
    uint64_t word, bits, expected;
  };
  const row rows[] = {
      {0, state_checked, state_checked},
      {state_checked, state_unchecked, state_unchecked},
      {state_unchecked, state_checked | state_unchecked, state_checked},
      {state_collapsed, state_expanded, state_expanded},
      {state_expanded, state_collapsed, state_collapsed},
      {state_not_focusable, state_focusable_tab, state_focusable_tab},
      {state_focusable_tab, state_not_focusable, state_not_focusable},
      {state_content_editable, state_bit(57), state_bit(57)},
      {state_bit(57), state_content_editable, state_content_editable},
      // Computed and reserved bits are not stored.
      {0, state_node | state_has_child | state_root | state_bit(45) | state_bit(60), 0},
      {state_hover, state_bit(36) | state_bit(56), state_hover | state_bit(36) | state_bit(56)},
      // Every settable bit at once: the first of each pair wins.
      {0, ~uint64_t(0),
       element_state::settable_mask & ~(state_collapsed | state_not_focusable | state_bit(57) | state_unchecked)},
  };
  for (const row& r : rows) EXPECT_EQ(element_state::set(r.word, r.bits), r.expected) << hex(r.bits);
}

}  // namespace
