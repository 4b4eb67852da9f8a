// The element walker forward and mirrored, with accept and skip tests and the skip-children flag,
// and the subtree iterator with and without skipping inside yielded elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/dom/element_walker.h"
#include "html/dom/state_bits.h"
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

namespace {

strings children_of(html::element_child_iterator& it, int limit = 20) {
  strings out;
  html::element* e = nullptr;
  while (limit-- > 0 && it.next(e)) out.push_back(id_of(e));
  return out;
}

strings descendants_of(html::layout_descendant_iterator& it, int limit = 20) {
  strings out;
  html::element* e = nullptr;
  while (limit-- > 0 && it.next(e)) out.push_back(id_of(e));
  return out;
}

TEST(ElementChildIterator, StartElementRestartAndAChildMovedAway) {
  tree t;
  html::element_child_iterator all(t.root);
  EXPECT_EQ(children_of(all), (strings{"A", "B", "C"}));
  EXPECT_EQ(children_of(all), (strings{"A", "B", "C"}));  // after false it starts over

  html::element_child_iterator from_b(t.root, t.b);
  EXPECT_EQ(children_of(from_b), (strings{"B", "C"}));

  html::element_child_iterator leaf(t.b);
  html::element* e = nullptr;
  EXPECT_FALSE(leaf.next(e));

  // The answered child moves under another parent: the walk ends instead of going on over its
  // new siblings.
  html::element_child_iterator moving(t.root);
  ASSERT_TRUE(moving.next(e));
  EXPECT_EQ(id_of(e), "A");
  eh a = t.a;
  a->detach(false, nullptr);
  add(t.c, a);
  EXPECT_FALSE(moving.next(e));
  EXPECT_EQ(children_of(moving), (strings{"B", "C"}));
  html::element_child_iterator stray(t.root, t.a1);  // a start element that is no child of root
  EXPECT_FALSE(stray.next(e));
}

TEST(LayoutDescendantIterator, PreOrderSkipChildrenAndRestart) {
  tree t;
  html::layout_descendant_iterator all(t.root);
  EXPECT_EQ(descendants_of(all), (strings{"A", "A1", "A2", "A21", "B", "C", "C1"}));
  EXPECT_EQ(descendants_of(all), (strings{"A", "A1", "A2", "A21", "B", "C", "C1"}));

  html::layout_descendant_iterator after_a(t.root, t.a);  // never the start element itself
  EXPECT_EQ(descendants_of(after_a), (strings{"A1", "A2", "A21", "B", "C", "C1"}));
  html::layout_descendant_iterator after_a21(t.root, t.a21);
  EXPECT_EQ(descendants_of(after_a21), (strings{"B", "C", "C1"}));

  html::layout_descendant_iterator skipping(t.root);
  html::element* e = nullptr;
  strings seen;
  while (skipping.next(e)) {
    seen.push_back(id_of(e));
    if (id_of(e) == "A2" || id_of(e) == "C") skipping.skip_children = true;
  }
  EXPECT_EQ(seen, (strings{"A", "A1", "A2", "B", "C"}));

  html::layout_descendant_iterator below_a(t.a);  // the walk never climbs past its root
  EXPECT_EQ(descendants_of(below_a), (strings{"A1", "A2", "A21"}));

  EXPECT_EQ(html::layout_next(t.a21, t.root), t.b.ptr());
  EXPECT_EQ(html::layout_next_after(t.a, t.root), t.b.ptr());
  EXPECT_EQ(html::layout_next_after(t.root, t.root), nullptr);
  EXPECT_EQ(html::layout_next_after(t.c1, t.root), nullptr);
  EXPECT_EQ(html::layout_next(t.b, t.a), nullptr);  // B is not below A
}

TEST(LayoutDescendantIterator, AnElementMovedOutOfTheRootEndsTheWalk) {
  tree t;
  eh elsewhere = with_id(nullptr, u"X");
  eh x1 = with_id(elsewhere, u"X1");
  html::layout_descendant_iterator w(t.a);
  html::element* e = nullptr;
  ASSERT_TRUE(w.next(e));
  EXPECT_EQ(id_of(e), "A1");
  // A list re-parents the answered element: the walk does not go on over X1 or up past A.
  html::element* a1 = t.a1;
  a1->detach(false, nullptr);
  elsewhere->insert(0, a1, nullptr);
  EXPECT_FALSE(w.next(e));
  EXPECT_EQ(descendants_of(w), (strings{"A2", "A21"}));  // a fresh start
}

TEST(PopupOwner, PopupStateOwnerAndParent) {
  shown_document sd;
  eh body = add(sd.doc, make("body"));
  eh anchor = add(body, make("button"));
  eh holder = add(body, make("div"));
  eh popup = add(holder, make("menu"));
  struct row {
    const char* what;
    bool popup_state, owner_set, owner_connected;
    html::element* answer;
  };
  const row rows[] = {
      {"plain element", false, false, true, holder},
      {"held owner", false, true, true, anchor},
      {"owner gone from the tree", false, true, false, holder},
      {"popup state, no popup window shown", true, true, true, holder},
  };
  for (const row& r : rows) {
    popup->state = r.popup_state ? html::state_popup : 0;
    popup->rare_for_write().popup_owner_ = r.owner_set ? anchor.ptr() : nullptr;
    if (!r.owner_connected) anchor->detach(false, nullptr);
    EXPECT_EQ(popup->popup_owner(sd.view), r.answer) << r.what;
    if (!r.owner_connected) add(body, anchor);
  }
}

}  // namespace
