// The selector matcher: combinators with backtracking, structural and attribute tests, languages
// and themes, states through the state provider, scopes, media conditions, generated elements, the
// marks matching leaves, and a model check against a brute-force matcher on random trees.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "html/css/eval/conduit.h"
#include "html/dom/document.h"
#include "html/dom/state_bits.h"
#include "tests/html/css/selector_fixture.h"

namespace {

using namespace selector_test;
using html::element;

// "tag#id" of every element of the tree (document order) that the selector matches.
std::string matches(element* root, const std::string& selector, element* scope = nullptr) {
  auto rule = parse_one(selector);
  if (!rule) return "FAIL";
  std::vector<element*> all;
  collect(scope ? scope : root, all);  // queries ask only inside their scope
  std::string out;
  for (element* e : all) {
    if (!html::style_def::match(rule, e, scope ? scope : root, false)) continue;
    if (!out.empty()) out += ' ';
    out += html::tag::name_of(e->tag_id()).c_str();
    tool::wstring id;
    if (e->attributes.get_to(html::attribute_names::a_id, id)) out += "#" + utf8(id.view());
  }
  return out;
}

element* by_id(element* root, const char* id) {
  std::vector<element*> all;
  collect(root, all);
  for (element* e : all)
    if (e->attributes.get(html::attribute_names::a_id) == wide(id)) return e;
  return nullptr;
}

TEST(SelectorMatch, Combinators) {
  auto root = tree(
      "div#root(ul.menu#m(li#l1(a#a1) li#l2(ul#sub(li#l3(a#a2)))) p#p1 span#s1 p#p2(span#s2) b#b1 b#b2 "
      "q(i(q(i(em#deep)))))");
  struct row {
    const char* selector;
    const char* expected;
  };
  const row rows[] = {
      // The nearest li above a#a2 has the inner list as parent: only backtracking finds the outer li.
      {".menu > li a", "a#a1 a#a2"},
      {".menu > li > a", "a#a1"},
      {".menu li a", "a#a1 a#a2"},
      {"ul > > a", "a#a1 a#a2"},
      {"#root > > > ul", "ul#sub"},
      {"div > p + span", "span#s1"},
      {"p + span", "span#s1"},
      {"b + b", "b#b2"},
      {"p + span + p > span", "span#s2"},
      {"p + b", "b#b1"},
      {"q i em", "em#deep"},
      {"q > i > q > i > em", "em#deep"},
      {"i q i em", "em#deep"},
      {"ul ul ul a", ""},
      {"#m a:not(#a1)", "a#a2"},
      {"li li", "li#l3"},
  };
  for (const row& r : rows) EXPECT_EQ(matches(root, r.selector), r.expected) << r.selector;
}

TEST(SelectorMatch, PositionsAmongElementChildren) {
  // Texts between the items do not count.
  auto root = tree("ol('x' li#1 'y' li#2 li#3 li#4 'z' li#5 li#6 li#7)");
  struct row {
    const char* selector;
    const char* expected;
  };
  const row rows[] = {
      {"li:nth-child(2n+1)", "li#1 li#3 li#5 li#7"},
      {"li:nth-child(odd)", "li#1 li#3 li#5 li#7"},
      {"li:nth-child(2n-1)", "li#1 li#3 li#5 li#7"},
      {"li:nth-child(even)", "li#2 li#4 li#6"},
      {"li:nth-child(n+5)", "li#5 li#6 li#7"},
      {"li:nth-child(-n+2)", "li#1 li#2"},
      {"li:nth-child(3)", "li#3"},
      {"li:nth-child(0)", ""},
      {"li:nth-child(-n)", ""},
      {"li:nth-child(-2)", ""},
      {"li:nth-child(3n+0)", "li#3 li#6"},
      {"li:nth-last-child(1)", "li#7"},
      {"li:nth-last-child(3n+1)", "li#1 li#4 li#7"},
      {"li:first-child", "li#1"},
      {"li:last-child", "li#7"},
      {"li:only-child", ""},
  };
  for (const row& r : rows) EXPECT_EQ(matches(root, r.selector), r.expected) << r.selector;

  auto detached = tree("li");
  EXPECT_TRUE(html::style_def::match(parse_one("li:first-child"), detached, nullptr, false));
  EXPECT_TRUE(html::style_def::match(parse_one("li:nth-child(5)"), detached, nullptr, false));
  EXPECT_FALSE(html::style_def::match(parse_one("li:only-child"), detached, nullptr, false));
}

TEST(SelectorMatch, ChildAndSiblingTypeTests) {
  auto root = tree("div(p#two(span span) p#one(span b) p#none(b) x(i#only) x(i#lone b i#twin))");
  struct row {
    const char* selector;
    const char* expected;
  };
  const row rows[] = {
      {"p:has-child-of-type(span)", "p#one"},
      {"p:has-children-of-type(span)", "p#two p#one"},
      {"p:has(b)", "p#one p#none"},
      {"i:only-child", "i#only"},
      {"i:only-of-type", "i#only"},
      {"b:only-of-type", "b b b"},
  };
  for (const row& r : rows) EXPECT_EQ(matches(root, r.selector), r.expected) << r.selector;
}

TEST(SelectorMatch, AttributeOperators) {
  struct row {
    const char* selector;
    const char16_t* value;  // null: no attribute
    bool expected;
  };
  const row rows[] = {
      {"[data-x]", u"", true},          {"[data-x]", nullptr, false},
      {"[data-x=en]", u"en", true},     {"[data-x=en]", u"EN", false},    {"[data-x=\"\"]", nullptr, false},
      {"[data-x==en]", u"EN", true},    {"[data-x==en]", nullptr, false},
      {"[data-x~=b]", u"a b c", true},  {"[data-x~=b]", u"abc", false},   {"[data-x~=B]", u"a b", false},
      {"[data-x%=B]", u"a b", true},
      {"[data-x|=en]", u"en", true},    {"[data-x|=en]", u"en-GB", true}, {"[data-x|=en]", u"english", false},
      {"[data-x|=en-GB]", u"en-GB-x", true},
      {"[data-x^=ab]", u"abc", true},   {"[data-x^=bc]", u"abc", false},
      {"[data-x$=bc]", u"abc", true},   {"[data-x*=b]", u"abc", true},    {"[data-x*=d]", u"abc", false},
      // An absent attribute reads as the empty string for the other operators.
      {"[data-x^=\"\"]", nullptr, true},
  };
  int32_t attr = html::attribute_name_to_id("data-x");
  for (const row& r : rows) {
    auto e = tree("p");
    if (r.value) e->attributes.set(attr, tool::wstring(r.value));
    EXPECT_EQ(html::style_def::match(parse_one(r.selector), e, nullptr, false), r.expected)
        << r.selector << " on " << (r.value ? utf8(r.value) : "(none)");
  }
  auto classes = tree("p.a.bc#me");
  EXPECT_TRUE(html::style_def::match(parse_one("p.bc.a#me"), classes, nullptr, false));
  EXPECT_FALSE(html::style_def::match(parse_one("p.b"), classes, nullptr, false));
  EXPECT_FALSE(html::style_def::match(parse_one("p#ME"), classes, nullptr, false));
  classes->attributes.set(html::attribute_name_to_id("@bound"), tool::wstring(u"1"));
  EXPECT_TRUE(html::style_def::match(parse_one("p:has-bound-attributes"), classes, nullptr, false));
}

// Elements keep their language and theme in lower case, so both sides compare lowered.
TEST(SelectorMatch, LanguagesAndThemesBySubParts) {
  struct row {
    const char* selector;
    const char16_t* value;
    bool expected;
  };
  const row rows[] = {
      {":lang(en)", u"en", true},       {":lang(en)", u"en-US", true},     {":lang(en-US)", u"en", false},
      {":lang(en-US)", u"en-US", true}, {":lang(en-US)", u"en-GB", false}, {":lang(en)", u"EN", true}, {":lang(EN-us)", u"en-US", true},
      {":theme(dark)", u"dark", true},  {":theme(dark)", u"dark-x", true}, {":theme(dark)", u"x-dark", true},
      {":theme(dark)", u"darker", false},
  };
  for (const row& r : rows) {
    auto root = tree("div(p)");
    bool is_lang = std::string(r.selector).find("lang") != std::string::npos;
    root->attributes.set(is_lang ? html::attribute_names::a_lang : html::attribute_names::a_theme, tool::wstring(r.value));
    element* p = static_cast<element*>(root->child(0));  // inherits the ancestor's value
    EXPECT_EQ(html::style_def::match(parse_one(r.selector), p, nullptr, false), r.expected)
        << r.selector << " on " << utf8(r.value);
  }
}

TEST(SelectorMatch, StatesThroughTheStateProvider) {
  auto root = tree("div#d(p#full(span) p#bare p#marked.x(b))");
  element* d = by_id(root, "d");
  // :empty and :has-child are computed: the :not alternatives must ask for them too.
  EXPECT_EQ(matches(root, "p:not(:empty):not(.x)"), "p#full");
  EXPECT_TRUE(by_id(root, "full")->state_dependencies & html::state_empty);  // from the :not alternative
  EXPECT_EQ(matches(root, "p:empty"), "p#bare");
  EXPECT_EQ(matches(root, "p:has-child"), "p#full p#marked");
  // Disabling is inherited for :disabled and its :not alternative; :read-only tests the own bit.
  d->state |= html::state_disabled | html::state_readonly;
  EXPECT_EQ(matches(root, "p:disabled"), "p#full p#bare p#marked");
  EXPECT_EQ(matches(root, "p:not(:disabled)"), "");
  EXPECT_EQ(matches(root, "p:read-only"), "");
  EXPECT_EQ(matches(root, "div:read-only"), "div#d");
  // Stored bits and the state dependencies the tests leave.
  element* bare = by_id(root, "bare");
  bare->state |= html::state_hover | html::state_bit(36);
  EXPECT_EQ(matches(root, "p:hover(top)"), "p#bare");
  EXPECT_EQ(matches(root, "p:hover(bottom)"), "");
  EXPECT_EQ(bare->state_dependencies & (html::state_hover | html::state_bit(37)), html::state_hover | html::state_bit(37));
}

TEST(SelectorMatch, ScopesAndTheRoot) {
  tool::handle<html::document> doc(new html::document(tool::chars("file:///t/a.htm"), html::tag::t_html));
  auto body = tree("body(ul#outer(li#o1(ul#inner(li#i1))))");
  doc->append(body, nullptr);
  element* inner = by_id(body, "inner");
  EXPECT_EQ(matches(body, "> li", inner), "li#i1");
  EXPECT_EQ(matches(body, "> li", by_id(body, "outer")), "li#o1");
  // The walk stops at the scope's parent: an ancestor above the scope is out of reach.
  EXPECT_EQ(matches(body, "ul li", inner), "li#i1");
  EXPECT_EQ(matches(body, "body li", inner), "");
  EXPECT_EQ(matches(body, "body li", doc), "li#o1 li#i1");
  // :root is the scope, or a document when there is no scope.
  EXPECT_TRUE(html::style_def::match(parse_one(":root"), doc, nullptr, false));
  EXPECT_FALSE(html::style_def::match(parse_one(":root"), body, nullptr, false));
  EXPECT_TRUE(html::style_def::match(parse_one(":root"), inner, inner, false));
  EXPECT_FALSE(html::style_def::match(parse_one(":root"), doc, inner, false));
}

TEST(SelectorMatch, MediaConditionHoldsTheRuleBack) {
  auto p = tree("p");
  auto rule = parse_one("p");
  tool::handle<tool::eval::conduit> c(new tool::eval::conduit());
  rule->media = c.ptr();
  c->last_result = 0;
  EXPECT_FALSE(html::style_def::match(rule, p, nullptr, false));
  c->last_result = 1;
  EXPECT_TRUE(html::style_def::match(rule, p, nullptr, false));
}

TEST(SelectorMatch, MarksForRestyling) {
  auto root = tree("div(h1#h p#p span#s)");
  element* h = by_id(root, "h");
  element* p = by_id(root, "p");
  element* s = by_id(root, "s");
  EXPECT_EQ(matches(root, "p + span"), "span#s");
  EXPECT_TRUE(s->flags & html::flag_sibling_position);
  EXPECT_TRUE(p->flags & html::flag_sibling_position);
  EXPECT_TRUE(p->layout_flags & html::layout_flag_dependent_follower);
  EXPECT_FALSE(h->flags & html::flag_sibling_position);
  EXPECT_EQ(matches(root, "h1:first-child"), "h1#h");
  EXPECT_TRUE(h->flags & html::flag_sibling_position);
  EXPECT_FALSE(root->flags & html::flag_tests_children);
  EXPECT_EQ(matches(root, "div:has(span)"), "div");
  EXPECT_TRUE(root->flags & html::flag_tests_children);
}

TEST(SelectorMatch, GeneratedElementsStandForTheirOwner) {
  auto root = tree("div.box(p#p)");
  element* p = by_id(root, "p");
  tool::handle<element> before(new element(html::tag::t_before));
  before->set_parent(p);
  before->set_owner(p);
  p->state |= html::state_hover;
  auto m = [&](const char* selector, bool keep = false) {
    return html::style_def::match(parse_one(selector), before, root, keep);
  };
  EXPECT_TRUE(m("p::before"));
  EXPECT_TRUE(m("p:hover::before"));  // the owner's states
  EXPECT_TRUE(m(".box > p::before"));  // the walk continues from the owner
  EXPECT_FALSE(m("p::after"));
  EXPECT_FALSE(m("*"));
  EXPECT_FALSE(m("p"));
  EXPECT_TRUE(m("_before"));
  EXPECT_TRUE(m(".box _before"));
  EXPECT_FALSE(m("p > _before"));  // the owner's parent is the walk's first candidate
  EXPECT_TRUE(m("p > _before", true));
  // The rule with a pseudo-element matches the owner itself too: the cascade sorts that out.
  EXPECT_TRUE(html::style_def::match(parse_one("p::before"), p, root, false));
}

// A chain 2,000 deep where every descendant compound matches almost everywhere and the leftmost
// never does: without remembered failures the walk tries every combination.
TEST(SelectorMatch, BacktrackingStaysBounded) {
  auto root = tree("a");
  element* at = root;
  for (int i = 0; i < 2000; ++i) {
    auto child = tree(i % 2 ? "b" : "c");
    at->append(child, nullptr);
    at = child;
  }
  for (const char* selector : {"x c b c b c b", "x > c b c b", "a > b c b c b"}) {
    auto rule = parse_one(selector);
    ASSERT_TRUE(rule);
    EXPECT_FALSE(html::style_def::match(rule, at, root, false)) << selector;
  }
  EXPECT_TRUE(html::style_def::match(parse_one("a > c b c b c b"), at, root, false));
}

// ---- Model check: random trees and selectors, the engine against every assignment of compounds
// to elements.

struct model_compound {
  std::string tag;  // "", "*" or a tag name
  std::string cls, id, not_tag, not_cls;
};

bool model_simple(const model_compound& c, element* e) {
  if (!c.tag.empty() && c.tag != "*" && e->tag_id() != html::tag::id_of(tool::chars(c.tag.c_str()))) return false;
  if (!c.cls.empty() && !e->attributes.has_class(wide(c.cls).view())) return false;
  if (!c.id.empty() && e->attributes.get(html::attribute_names::a_id) != wide(c.id)) return false;
  if (!c.not_tag.empty() && e->tag_id() == html::tag::id_of(tool::chars(c.not_tag.c_str()))) return false;
  if (!c.not_cls.empty() && e->attributes.has_class(wide(c.not_cls).view())) return false;
  return true;
}

element* previous_element(element* e) {
  element* parent = e->parent();
  if (!parent) return nullptr;
  element* prev = nullptr;
  for (int i = 0; i < parent->child_count(); ++i) {
    html::node* n = parent->child(i);
    if (n == e) return prev;
    if (n->is_element()) prev = static_cast<element*>(n);
  }
  return nullptr;
}

// Compounds from the right; combinators[i] joins compound i + 1 (to the left) and compound i.
bool model_match(const std::vector<model_compound>& cs, const std::vector<char>& combinators, size_t i, element* e) {
  if (!model_simple(cs[i], e)) return false;
  if (i + 1 == cs.size()) return true;
  switch (combinators[i]) {
    case '>': return e->parent() && model_match(cs, combinators, i + 1, e->parent());
    case '+': {
      element* s = previous_element(e);
      return s && model_match(cs, combinators, i + 1, s);
    }
    default:
      for (element* a = e->parent(); a; a = a->parent())
        if (model_match(cs, combinators, i + 1, a)) return true;
      return false;
  }
}

TEST(SelectorMatch, AgreesWithABruteForceModel) {
  std::mt19937 rng(20261216);
  auto pick = [&rng](std::initializer_list<const char*> options) {
    return std::string(options.begin()[rng() % options.size()]);
  };
  int agreed_matches = 0;
  for (int round = 0; round < 150; ++round) {
    std::function<std::string(int)> make_tree = [&](int depth) {
      std::string s = pick({"p", "div", "span"});
      if (rng() % 3 == 0) s += "." + pick({"x", "y"});
      if (rng() % 4 == 0) s += "#" + pick({"i", "j"});
      int children = depth >= 6 ? 0 : int(rng() % 4);
      if (children) {
        s += "(";
        for (int k = 0; k < children; ++k) s += (k ? " " : "") + make_tree(depth + 1);
        s += ")";
      }
      return s;
    };
    auto root = tree(make_tree(1).c_str());
    std::vector<element*> all;
    collect(root, all);
    for (int q = 0; q < 20; ++q) {
      std::vector<model_compound> cs;
      std::vector<char> combinators;
      std::string text;
      size_t n = 1 + rng() % 4;
      for (size_t k = 0; k < n; ++k) {
        model_compound c;
        c.tag = pick({"", "*", "p", "div", "span", "p", "div"});
        if (rng() % 3 == 0) c.cls = pick({"x", "y"});
        if (rng() % 6 == 0) c.id = pick({"i", "j"});
        if (rng() % 6 == 0) c.not_tag = pick({"p", "span"});
        if (rng() % 6 == 0) c.not_cls = pick({"x", "y"});
        if (c.tag.empty() && c.cls.empty() && c.id.empty() && c.not_tag.empty() && c.not_cls.empty()) c.tag = "*";
        std::string part = c.tag + (c.cls.empty() ? "" : "." + c.cls) + (c.id.empty() ? "" : "#" + c.id) +
                           (c.not_tag.empty() ? "" : ":not(" + c.not_tag + ")") +
                           (c.not_cls.empty() ? "" : ":not(." + c.not_cls + ")");
        if (k) {
          char comb = pick({" ", " ", ">", "+"})[0];
          text += comb == ' ' ? " " : std::string(" ") + comb + " ";
          combinators.insert(combinators.begin(), comb);
        }
        text += part;
        cs.insert(cs.begin(), c);
      }
      auto rule = parse_one(text);
      ASSERT_TRUE(rule) << text;
      for (element* e : all) {
        bool expected = model_match(cs, combinators, 0, e);
        agreed_matches += expected;
        ASSERT_EQ(html::style_def::match(rule, e, root, false), expected) << text << " in round " << round;
      }
    }
  }
  EXPECT_GT(agreed_matches, 1000);  // the trees and selectors do match often enough to mean something
}

}  // namespace
