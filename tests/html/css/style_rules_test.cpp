// Style rule records in their bag: specificity, the total rule order and sorting, adding rules,
// declaration lists and the rule description.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "html/css/property_registry.h"
#include "html/css/style_bag.h"
#include "html/css/style_def.h"
#include "html/css/style_prop_list.h"
#include "tool/function_value.h"

namespace {

using html::style_def;
using rule_ptr = tool::handle<style_def>;

// One compound: tag, id, attribute-condition count (classes), state bits, nth-child a.
struct compound {
  int32_t tag = 0;
  const char16_t* id = u"";
  int classes = 0;
  uint64_t states = 0;
  int32_t nth = 0;
};

rule_ptr make_rule(std::initializer_list<compound> chain, const char* url = "a.css", uint32_t level = 0,
                   uint32_t sequence = 1) {
  rule_ptr left;
  for (const compound& c : chain) {
    rule_ptr d(new style_def);
    d->tag = c.tag;
    d->id = tool::wstring(c.id);
    for (int i = 0; i < c.classes; ++i)
      style_def::add_attr_condition(d->conditions, html::attr_condition{1, tool::wstring(u"c"), '~'});
    d->states = c.states;
    d->nth_child[0] = c.nth;
    d->left = left;
    left = d;
  }
  left->url = tool::string(url);
  left->level = level;
  left->sequence = sequence;
  return left;
}

std::vector<uint32_t> counts(const style_def* r) {
  uint32_t ids = 0, middle = 0, tags = 0;
  style_def::specificity(r, ids, middle, tags);
  return {ids, middle, tags};
}

TEST(StyleRules, SpecificityCountsTheChain) {
  struct row {
    const char* what;
    rule_ptr rule;
    std::vector<uint32_t> expected;
  };
  rule_ptr with_extras = make_rule({{.tag = 5}});
  with_extras->not_list = make_rule({{.id = u"x", .classes = 3}});
  with_extras->pseudo_element = html::pseudo_before;
  with_extras->only_child = with_extras->only_of_type = 1;
  with_extras->has_child_tag = 7;
  with_extras->nth_last_child[1] = 2;
  const row rows[] = {
      {"*", make_rule({{}}), {0, 0, 0}},
      {"tag -1", make_rule({{.tag = -1}}), {0, 0, 1}},
      {"#a", make_rule({{.id = u"a"}}), {1, 0, 0}},
      {".b.c", make_rule({{.classes = 2}}), {0, 2, 0}},
      {"state bits 3 and 40", make_rule({{.states = 1ull << 3 | 1ull << 40}}), {0, 2, 0}},
      {"nth-child", make_rule({{.nth = 2}}), {0, 1, 0}},
      {"div #a > p.b:hover", make_rule({{.tag = 3}, {.id = u"a"}, {.tag = 4, .classes = 1, .states = 2}}), {1, 2, 2}},
      {"not(), pseudo-element, child conditions", with_extras, {0, 1, 1}},
  };
  for (const row& r : rows) EXPECT_EQ(counts(r.rule), r.expected) << r.what;
  EXPECT_EQ(counts(nullptr), (std::vector<uint32_t>{0, 0, 0}));
}

TEST(StyleRules, OrderKeysInTurn) {
  struct row {
    const char* what;
    rule_ptr before, after;
  };
  const row rows[] = {
      {"#a over .b.c", make_rule({{.classes = 2}}, "a", 9, 9), make_rule({{.id = u"a"}}, "a", 0, 1)},
      {"middle over tags", make_rule({{.tag = 1}, {.tag = 2}}), make_rule({{.classes = 1}})},
      {"a state bit above 31 counts like a class", make_rule({{.tag = 1, .states = 1ull << 40}}, "a", 0, 1),
       make_rule({{.tag = 1, .classes = 1}}, "a", 0, 2)},
      {"tag -1 over *", make_rule({{}}, "a", 0, 2), make_rule({{.tag = -1}}, "a", 0, 1)},
      {"level over URL", make_rule({{.classes = 1}}, "z", 0, 2), make_rule({{.classes = 1}}, "a", 1, 1)},
      {"URL byte 0x80 before ASCII", make_rule({{}}, "a\x80", 0, 2), make_rule({{}}, "aa", 0, 1)},
      {"shorter URL prefix first", make_rule({{}}, "ab", 0, 2), make_rule({{}}, "abc", 0, 1)},
      {"later sequence wins", make_rule({{}}, "ab", 0, 1), make_rule({{}}, "ab", 0, 2)},
      {"unsigned sequence", make_rule({{}}, "ab", 0, 1), make_rule({{}}, "ab", 0, 0x80000000u)},
  };
  for (const row& r : rows) {
    EXPECT_TRUE(style_def::order_less(r.before, r.after)) << r.what;
    EXPECT_FALSE(style_def::order_less(r.after, r.before)) << r.what;
  }
}

// a:hover, a.b and a[x] have equal specificity: whichever the sheet adds last sorts last.
TEST(StyleRules, EqualSpecificityLaterRuleWins) {
  const char* names[] = {"a:hover", "a.b", "a[x]"};
  int order[] = {0, 1, 2};
  do {
    html::style_bag bag;
    std::vector<const style_def*> added;
    for (int k : order) {
      rule_ptr r(new style_def);
      r->tag = 1;
      if (k == 0) r->states = 1u << 4;
      if (k == 1) style_def::add_attr_condition(r->conditions, {1, tool::wstring(u"b"), '~'});
      if (k == 2) style_def::add_attr_condition(r->conditions, {9, tool::wstring(), 0});
      r->selector_text = tool::wstring(tool::string(names[k]).view());
      bag.add_rule(tool::string("s.css"), r, tool::handle<html::style_prop_list>(new html::style_prop_list));
      added.push_back(r);
    }
    std::reverse(bag.rules.begin(), bag.rules.end());
    bag.sort_rules();
    ASSERT_EQ(bag.rules.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(bag.rules[i].ptr(), added[i]) << names[order[i]];
  } while (std::next_permutation(order, order + 3));
}

TEST(StyleRules, ShuffledRulesSortByTheOrder) {
  std::mt19937 rng(7);
  const char* urls[] = {"a.css", "b.css", "a\xc3\xa9.css", "a", "ab.css"};
  for (int n : {10, 11, 37, 200}) {
    html::style_bag bag;
    for (int i = 0; i < n; ++i) {
      bag.level = rng() % 2;
      compound c{.tag = int32_t(rng() % 3) - 1, .id = rng() % 5 ? u"" : u"x", .classes = int(rng() % 3),
                 .states = rng() % 4 ? 0 : 1ull << (rng() % 64)};
      rule_ptr r = make_rule({c});
      bag.add_rule(tool::string(urls[rng() % 5]), r, nullptr);
    }
    std::vector<const style_def*> before(bag.rules.begin(), bag.rules.end());
    std::shuffle(bag.rules.begin(), bag.rules.end(), rng);
    bag.sort_rules();
    std::vector<const style_def*> after(bag.rules.begin(), bag.rules.end());
    for (size_t i = 0; i + 1 < after.size(); ++i) {
      EXPECT_TRUE(style_def::order_less(after[i], after[i + 1])) << n << " at " << i;
      EXPECT_FALSE(style_def::order_less(after[i + 1], after[i])) << n << " at " << i;
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after) << n;
  }
}

TEST(StyleRules, AddRuleNumbersStampsAndCollectsAttributeIds) {
  html::style_bag bag;
  bag.level = 3;
  tool::handle<html::style_prop_list> list(new html::style_prop_list);
  rule_ptr first = make_rule({{.tag = 1}}, "x", 0, 0);
  rule_ptr chain(new style_def);
  chain->left = new style_def;
  style_def::add_attr_condition(chain->left->conditions, {41, tool::wstring(u"v"), '='});
  style_def::add_attr_condition(chain->conditions, {42, tool::wstring(), 0});
  style_def::add_attr_condition(chain->conditions, {1, tool::wstring(u"c"), '~'});
  bag.add_rule(tool::string("one.css"), first, list);
  bag.add_rule(tool::string("two.css"), chain, list);
  EXPECT_EQ(first->sequence, 1u);
  EXPECT_EQ(chain->sequence, 2u);
  EXPECT_EQ(bag.rule_counter, 2u);
  EXPECT_EQ(chain->level, 3u);
  EXPECT_EQ(chain->url, tool::string("two.css"));
  EXPECT_EQ(chain->declarations.ptr(), list.ptr());
  EXPECT_EQ(chain->conditions.size(), 2u);
  for (int id : {1, 41, 42}) EXPECT_TRUE(bag.uses_attribute(id)) << id;
  EXPECT_FALSE(bag.uses_attribute(2));
}

// Records the declarations a list hands out.
struct recorder : html::declaration_sink {
  std::vector<std::string> seen;
  bool set_property(int32_t id, tool::slice<tool::value> values, html::style_bag* owner) override {
    std::string s = html::css_property_name(id).c_str();
    for (const tool::value& v : values) s += " " + std::to_string(v.get_int());
    if (owner) s += " (owned)";
    seen.push_back(s);
    return true;
  }
};

TEST(StyleRules, DeclarationListsApplyInOrder) {
  html::style_bag bag;
  tool::handle<html::style_prop_list> list(new html::style_prop_list(&bag));
  uint32_t width = uint32_t(html::css_property_id("width")), color = uint32_t(html::css_property_id("color"));
  list->set(color, tool::value(1));
  list->set(color, tool::value(2));
  tool::value pair[] = {tool::value(3), tool::value(4)};
  list->set_list(width, tool::slice<tool::value>(pair, 2));
  list->set(width, tool::value(20), true);
  recorder normal, important;
  EXPECT_FALSE(list->apply(normal, false));
  EXPECT_TRUE(list->apply(important, true));
  EXPECT_EQ(normal.seen, (std::vector<std::string>{"color 1 (owned)", "color 2 (owned)", "width 3 4 (owned)"}));
  EXPECT_EQ(important.seen, (std::vector<std::string>{"width 20"}));
  EXPECT_TRUE(list->has_important());

  tool::value props = list->to_value();
  EXPECT_EQ(props.size(), 2u);
  EXPECT_EQ(props.get_item("color").get_int(), 2);
  tool::value w = props.get_item("width");
  ASSERT_TRUE(w.is_function());
  EXPECT_EQ(w.get_map()->name, tool::wstring(u"!important"));
  EXPECT_EQ(w.get_map()->params.value_at(0).get_int(), 20);

  // A rule forwards to its list; pseudo-element declarations only for the bits of its mask.
  rule_ptr rule = make_rule({{.tag = 1}});
  rule->declarations = list;
  rule->pseudo_element = html::pseudo_after;
  recorder pseudo_miss, pseudo_hit;
  EXPECT_FALSE(rule->apply_pseudo(pseudo_miss, html::pseudo_before));
  EXPECT_FALSE(rule->apply_pseudo(pseudo_hit, html::pseudo_after | html::pseudo_before));
  EXPECT_TRUE(pseudo_miss.seen.empty());
  EXPECT_EQ(pseudo_hit.seen.size(), 3u);
  EXPECT_TRUE(rule->has_important());
}

TEST(StyleRules, StyleSetNamesAndAppearance) {
  tool::handle<html::style_prop_list> list(new html::style_prop_list);
  int32_t out = 77;
  EXPECT_EQ(list->appearance(out), int32_t(0x80000000u));
  EXPECT_EQ(out, 77);
  list->set(uint32_t(html::css_property_id("style-set")), tool::value(u"menu", tool::value::string_symbol));
  list->set(uint32_t(html::css_property_id("appearance")), tool::value(u"None"));
  EXPECT_EQ(list->style_set(), tool::string("menu"));
  EXPECT_EQ(list->appearance(out), 1);
  EXPECT_EQ(out, 1);
  list->set(uint32_t(html::css_property_id("appearance")), tool::value::make_null(0xFFFF));
  EXPECT_EQ(list->appearance(out), int32_t(0x80000001u));
}

TEST(StyleRules, DescribeKeysInOrder) {
  rule_ptr rule = make_rule({{.tag = 1, .classes = 1}});
  rule->selector_text = tool::wstring(u"  p.note \t");
  rule->file = tool::string("sheets/main.css");
  rule->line = 12;
  rule->declarations = new html::style_prop_list;
  rule->declarations->set(uint32_t(html::css_property_id("width")), tool::value::make_length(10000, 7));
  tool::value d = rule->describe();
  ASSERT_TRUE(d.is_map());
  std::vector<std::string> keys;
  for (const auto& p : d.get_map()->params) keys.push_back(tool::string(p.key.get_chars()).c_str());
  EXPECT_EQ(keys, (std::vector<std::string>{"type", "selector", "file", "lineNo", "properties"}));
  EXPECT_EQ(d.get_item("type").get_string(), tool::wstring(u"style-rule"));
  EXPECT_EQ(d.get_item("selector").get_string(), tool::wstring(u"p.note"));
  EXPECT_EQ(d.get_item("file").get_string(), tool::wstring(u"sheets/main.css"));
  EXPECT_EQ(d.get_item("lineNo").get_int(), 12);
  EXPECT_EQ(d.get_item("properties").get_item("width").get_length_thousandths(), 10000);
}

}  // namespace
