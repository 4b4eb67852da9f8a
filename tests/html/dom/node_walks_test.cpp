// The walks over a tree: the element iterator and its two filters, the node after or before a
// subtree bounded by a stop node, and the search of several subtrees at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dom_fixture.h"
#include "html/dom/element_iterator.h"

using namespace dom_test;

namespace {

std::string name_of(html::node* n) {
  if (!n) return "null";
  if (!n->is_element()) {
    std::string s;
    for (char16_t c : n->chars()) s += char(c);
    return s;
  }
  tool::wstring id = static_cast<html::element*>(n)->attributes.get(html::attribute_names::a_id);
  std::string s;
  for (char16_t c : id) s += char(c);
  return s;
}

html::element* named(html::element* parent, const char* tag, const char16_t* id) {
  html::element* e = add(parent, make(tag));
  set_attr(e, html::attribute_names::a_id, id);
  return e;
}

// <ul id=list> "t" <li a> <!--c--> <li b> "u" <li c> <li d> </ul>
struct list_tree {
  eh list = make("ul");
  list_tree() {
    list->append(text(u"t"), nullptr);
    named(list, "li", u"a");
    list->append(nh(new html::comment(tool::wchars(u"c"))), nullptr);
    named(list, "li", u"b");
    list->append(text(u"u"), nullptr);
    named(list, "li", u"c");
    named(list, "li", u"d");
  }
};

std::vector<std::string> walk(html::element_iterator& it) {
  std::vector<std::string> out;
  html::element* e = nullptr;
  while (it.next(e) && out.size() < 20) out.push_back(name_of(e));
  return out;
}

using names = std::vector<std::string>;

TEST(ElementIterator, ElementChildrenInOrderThroughTheFilters) {
  list_tree t;
  std::vector<std::string> asked;
  auto ask = [&asked](const char* which, bool answer_for_b, bool other) {
    return [&asked, which, answer_for_b, other](html::view*, html::element* e) {
      asked.push_back(std::string(which) + name_of(e));
      return name_of(e) == "b" ? answer_for_b : other;
    };
  };
  struct filter_case {
    const char* what;
    html::element_iterator::filter accept, skip;
    names expected;
  };
  const filter_case cases[] = {
      {"none", {}, {}, {"a", "b", "c", "d"}},
      {"skip b", {}, ask("s", true, false), {"a", "c", "d"}},
      {"skip all", {}, ask("s", true, true), {}},
      {"accept b only", ask("a", true, false), {}, {"b"}},
      {"accept all but b", ask("a", false, true), {}, {"a", "c", "d"}},
      // b is named by both: skip is asked first, so it is passed over and accept never sees it.
      {"both name b", ask("a", true, true), ask("s", true, false), {"a", "c", "d"}},
  };
  for (const filter_case& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    html::element_iterator it(nullptr, t.list, c.accept, c.skip);
    EXPECT_EQ(walk(it), c.expected);
    // After the end the next call walks the children again from the first.
    EXPECT_EQ(walk(it), c.expected);
  }
  EXPECT_EQ(asked, (names{"sa", "aa", "sb", "sc", "ac", "sd", "ad", "sa", "aa", "sb", "sc", "ac", "sd", "ad"}));
  // An element without element children, and no root at all.
  eh leaf = make("p");
  leaf->append(text(u"x"), nullptr);
  html::element_iterator none(nullptr, leaf, {}, {});
  EXPECT_TRUE(walk(none).empty());
  html::element_iterator no_root(nullptr, nullptr, {}, ask("s", false, false));
  EXPECT_TRUE(walk(no_root).empty());
}

TEST(ElementIterator, GoesOnFromTheCurrentChild) {
  list_tree t;
  html::element_iterator it(nullptr, t.list, {}, {});
  html::element* e = nullptr;
  ASSERT_TRUE(it.next(e));
  EXPECT_EQ(name_of(e), "a");
  // The child answered last may be removed: the walk ends with it out of the list.
  html::element* b = t.list->first_element_child()->next_element_sibling();
  ASSERT_TRUE(it.next(e));
  EXPECT_EQ(e, b);
  b->detach(true, nullptr);
  EXPECT_FALSE(it.next(e));
  EXPECT_TRUE(it.current.is_null());
  EXPECT_EQ(walk(it), (names{"a", "c", "d"}));
}

// <div stop> <p p1> "x" <b deep> "y" </b> </p> <p p2/> </div> <div after/>
struct walk_tree {
  eh top = make("body");
  html::element* stop = named(top, "div", u"stop");
  html::element* p1 = named(stop, "p", u"p1");
  html::element* p2 = named(stop, "p", u"p2");
  html::element* after = named(top, "div", u"after");
  html::element* deep = nullptr;
  walk_tree() {
    p1->append(text(u"x"), nullptr);
    deep = named(p1, "b", u"deep");
    deep->append(text(u"y"), nullptr);
  }
};

TEST(NodeWalks, NextAfterAndPreviousBeforeStayInsideTheStopNode) {
  walk_tree t;
  struct walk_case {
    html::node* from;
    html::node* stop;
    const char* next;
    const char* previous;
  };
  const walk_case cases[] = {
      {t.p1, t.stop, "p2", "null"},           // p1's children are never entered
      {t.deep->child(0), t.stop, "p2", "x"},  // up two levels to p1's next sibling
      {t.p2, t.stop, "null", "p1"},           // the last child of stop: null though stop has a sibling
      {t.p2, t.top, "after", "p1"},
      {t.deep, t.deep, "null", "null"},       // the stop node itself is never left
      {t.deep, nullptr, "p2", "x"},           // no stop: as far up as it takes
  };
  for (const walk_case& c : cases) {
    SCOPED_TRACE(name_of(c.from) + " in " + name_of(c.stop));
    EXPECT_EQ(name_of(html::node::next_after(c.from, c.stop)), c.next);
    EXPECT_EQ(name_of(html::node::previous_before(c.from, c.stop)), c.previous);
  }
}

TEST(FindInSubtrees, EachNodeOnceLastEntryFirstEveryEntryWalked) {
  walk_tree t;
  std::vector<std::string> seen;
  auto record = [&seen](const char* stop_at) {
    return [&seen, stop_at](html::node* n) {
      seen.push_back(name_of(n));
      return name_of(n) == stop_at;
    };
  };
  // p1 holds deep: deep is searched from its own entry first, then skipped inside p1.
  html::element_list list;
  list.push(eh(t.p1));
  list.push(eh(t.after));
  list.push(eh(t.deep));
  EXPECT_FALSE(html::element::find_in_subtrees(list, record("none")));
  EXPECT_EQ(seen, (names{"deep", "y", "after", "p1", "x"}));
  // A true answer ends that entry's subtree, not the walk over the list.
  seen.clear();
  EXPECT_TRUE(html::element::find_in_subtrees(list, record("deep")));
  EXPECT_EQ(seen, (names{"deep", "after", "p1", "x"}));
  seen.clear();
  EXPECT_TRUE(html::element::find_in_subtrees(list, record("x")));
  EXPECT_EQ(seen, (names{"deep", "y", "after", "p1", "x"}));
  // The whole tree in document order; an empty predicate is never called.
  seen.clear();
  html::element_list whole;
  whole.push(t.top);
  EXPECT_FALSE(html::element::find_in_subtrees(whole, record("none")));
  EXPECT_EQ(seen, (names{"", "stop", "p1", "x", "deep", "y", "p2", "after"}));
  EXPECT_FALSE(html::element::find_in_subtrees(whole, html::node_predicate()));
}

}  // namespace
