// The element walker forward and mirrored, with accept and skip tests and the skip-children flag,
// and the subtree iterator with and without skipping inside yielded elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/dom/element_walker.h"
#include "tests/html/dom/dom_fixture.h"

namespace {

using namespace dom_test;
using strings = std::vector<std::string>;

std::string id_of(html::element* e) {
  std::string out;
  for (char16_t c : e->attributes.get(html::attribute_names::a_id)) out += char(c);
  return out;
}

eh with_id(html::element* parent, const char16_t* id) {
  eh e = make("div");
  set_attr(e, html::attribute_names::a_id, id);
  if (parent) add(parent, e);
  return e;
}

// root > A (A1, A2 > A21), B, C (C1)
struct tree {
  eh root = with_id(nullptr, u"root");
  eh a = with_id(root, u"A");
  eh a1 = with_id(a, u"A1");
  eh a2 = with_id(a, u"A2");
  eh a21 = with_id(a2, u"A21");
  eh b = with_id(root, u"B");
  eh c = with_id(root, u"C");
  eh c1 = with_id(c, u"C1");
};

strings walk(html::element_walker& w) {
  strings out;
  tool::handle<html::element> e;
  while (w.next(e)) out.push_back(id_of(e));
  return out;
}

html::element_walker::predicate id_is(const char* id) {
  return [id](html::view*, html::element* e) { return id_of(e) == id; };
}

TEST(ElementWalker, ForwardAndMirroredOrders) {
  tree t;
  html::element_walker forward(nullptr, t.root, nullptr, nullptr);
  EXPECT_EQ(walk(forward), (strings{"A", "A1", "A2", "A21", "B", "C", "C1"}));
  tool::handle<html::element> e;
  EXPECT_FALSE(forward.next(e));  // over, and stays over

  html::element_walker backward(nullptr, t.root, nullptr, nullptr);
  backward.forward = false;
  EXPECT_EQ(walk(backward), (strings{"C", "C1", "B", "A", "A2", "A21", "A1"}));

  html::element_walker leaf(nullptr, t.b, nullptr, nullptr);
  EXPECT_FALSE(leaf.next(e));
}

TEST(ElementWalker, SkipPassesTheSubtreeAcceptRejectsOnlyTheElement) {
  tree t;
  html::element_walker skip_a1(nullptr, t.root, nullptr, id_is("A2"));
  EXPECT_EQ(walk(skip_a1), (strings{"A", "A1", "B", "C", "C1"}));
  html::element_walker skip_first_child(nullptr, t.a, nullptr, id_is("A1"));
  EXPECT_EQ(walk(skip_first_child), (strings{"A2", "A21"}));
  html::element_walker reject_a(nullptr, t.root, [](html::view*, html::element* e) { return id_of(e) != "A"; },
                                nullptr);
  EXPECT_EQ(walk(reject_a), (strings{"A1", "A2", "A21", "B", "C", "C1"}));
  html::element_walker reject_back(nullptr, t.root,
                                   [](html::view*, html::element* e) { return id_of(e) != "C"; }, nullptr);
  reject_back.forward = false;
  EXPECT_EQ(walk(reject_back), (strings{"C1", "B", "A", "A2", "A21", "A1"}));
}

TEST(ElementWalker, SkipChildrenFlagMovesPastEachYieldedSubtree) {
  tree t;
  html::element_walker w(nullptr, t.root, nullptr, nullptr);
  w.skip_children = true;
  EXPECT_EQ(walk(w), (strings{"A", "B", "C"}));
}

TEST(ElementWalker, AnElementRemovedDuringTheWalkStaysAliveUntilTheWalkMovesOn) {
  tree t;
  html::element_walker w(nullptr, t.root, nullptr, nullptr);
  tool::handle<html::element> e;
  ASSERT_TRUE(w.next(e));  // A
  e = nullptr;
  html::element* a = t.a;
  a->detach(false, nullptr);
  t.a = nullptr;
  t.a1 = t.a2 = t.a21 = nullptr;
  // A is held by the walker while it is current, so its first child follows; once the walk moves
  // on, A goes and takes its children with it, and the walk ends at the detached A1.
  EXPECT_EQ(walk(w), (strings{"A1"}));
}

TEST(SubtreeIterator, SkipInsideYielded) {
  tree t;
  auto ids = [](html::subtree_iterator& it) {
    strings out;
    tool::handle<html::element> e;
    while (it.next(e)) out.push_back(id_of(e));
    return out;
  };
  html::subtree_iterator::filter starts_with_a{
      [](void*, html::element* e) { return id_of(e)[0] == 'A'; }, nullptr};
  html::subtree_iterator all(t.root, starts_with_a, nullptr, false);
  EXPECT_EQ(ids(all), (strings{"A", "A1", "A2", "A21"}));
  html::subtree_iterator outer(t.root, starts_with_a, nullptr, true);
  EXPECT_EQ(ids(outer), (strings{"A"}));
  tool::handle<html::element> e;
  EXPECT_FALSE(outer.next(e));

  html::subtree_iterator::filter c_children{[](void*, html::element* e) { return id_of(e) == "C1"; },
                                            [](void*, html::element* e) { return id_of(e) == "A"; }};
  html::subtree_iterator skipping(t.root, c_children, nullptr, false);
  EXPECT_EQ(ids(skipping), (strings{"C1"}));
}

}  // namespace
