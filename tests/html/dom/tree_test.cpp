// Tree operations: the notices the view receives, the element-index cache, the mended removal
// paths (dropped children, stale indexes, merged elements, cycles), splitting, cloning, unbinding.
#include <gtest/gtest.h>

#include <vector>

#include "dom_fixture.h"
#include "html/dom/invariant_error.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"

using namespace dom_test;
using namespace html::attribute_names;

namespace {

struct notice_row {
  const char* what;
  bool deferred;
  int children_kind;     // children-changed kind on the list element, 0 for none
  uint32_t update_kind;  // update kind queued for the list element, 0 for none
};

class TreeNotices : public ::testing::TestWithParam<notice_row> {};

// Runs one operation on a list of three items shown by a view, optionally inside a deferred batch
// of the list element.
void run(const char* what, html::element* list, html::view* v) {
  std::string op(what);
  if (op == "append") list->append(make("li"), v);
  if (op == "insert") list->insert(1, make("li"), v);
  if (op == "detach") list->child(1)->detach(false, v);
  if (op == "remove_range") list->remove_range(0, 2, v);
  if (op == "clear_children") list->clear_children(v);
}

TEST_P(TreeNotices, ViewReceives) {
  const notice_row& r = GetParam();
  shown_document sd;
  html::element* list = add(sd.doc, make("ul"));
  for (int i = 0; i < 3; ++i) add(list, make("li"));
  sd.clear_queues();
  if (r.deferred) {
    EXPECT_TRUE(sd.view->begin_deferred_changes(list));
  }
  run(r.what, list, sd.view);
  int kind = 0;
  for (auto& n : sd.view->children_changes)
    if (n.element.ptr() == list) kind = n.kind;
  EXPECT_EQ(kind, r.children_kind);
  EXPECT_EQ(sd.view->queued_kind(list), r.update_kind);
  if (r.deferred) {
    ASSERT_EQ(sd.view->deferred_changes.size(), 1u);
    EXPECT_NE(sd.view->deferred_changes.last().flags, 0u) << "the batch collected the change";
    // Ending the batch applies what it collected: the list is announced and relaid out once.
    sd.view->end_deferred_changes();
    EXPECT_TRUE(sd.view->deferred_changes.is_empty());
    EXPECT_EQ(sd.view->queued_kind(list), html::update_relayout);
    ASSERT_FALSE(sd.view->children_changes.is_empty());
    EXPECT_EQ(sd.view->children_changes.last().element.ptr(), list);
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, TreeNotices,
                         ::testing::Values(notice_row{"append", false, 1, 4}, notice_row{"append", true, 0, 0},
                                           notice_row{"insert", false, 1, 4}, notice_row{"insert", true, 0, 0},
                                           notice_row{"detach", false, 2, 4}, notice_row{"detach", true, 0, 0},
                                           notice_row{"remove_range", false, 2, 4},
                                           notice_row{"clear_children", false, 2, 4}),
                         [](const auto& info) {
                           return std::string(info.param.what) + (info.param.deferred ? "_deferred" : "");
                         });

TEST(Tree, AppendMovesANodeAndTellsItsOldParent) {
  shown_document sd;
  html::element* a = add(sd.doc, make("div"));
  html::element* b = add(sd.doc, make("div"));
  html::element* moved = add(a, make("p"));
  sd.clear_queues();
  tool::handle<html::element> hold(moved);
  b->append(moved, sd.view);
  EXPECT_EQ(moved->parent(), b);
  EXPECT_EQ(a->child_count(), 0);
  EXPECT_EQ(sd.view->queued_kind(a), html::update_relayout);
  ASSERT_GE(sd.view->children_changes.size(), 1u);
  EXPECT_EQ(sd.view->children_changes[0].element.ptr(), a);
  EXPECT_EQ(sd.view->children_changes[0].kind, html::children_removed);
}

TEST(Tree, ElementIndexesAreRecomputedOnceAfterAChange) {
  eh p = make("div");
  p->append(text(u"t"), nullptr);
  html::element* first = add(p, make("span"));
  html::element* second = add(p, make("span"));
  EXPECT_EQ(second->element_index(), 1);
  EXPECT_EQ(p->nth_element_child(0), first);

  html::element* third = add(p, make("span"));
  EXPECT_FALSE(p->flags & html::flag_indexes_valid);
  second->cached_element_index = 99;  // stale: the next request renumbers every child
  EXPECT_EQ(third->element_index(), 2);
  EXPECT_EQ(second->cached_element_index, 1);
  second->cached_element_index = 99;  // valid again: no further renumbering
  EXPECT_EQ(third->element_index(), 2);
  EXPECT_EQ(second->cached_element_index, 99);
  EXPECT_EQ(p->element_child_count(), 3);
}

TEST(Tree, InsertAtOwnIndexChangesNothingAndMovingForwardLandsBeforeTheTarget) {
  shown_document sd;
  html::element* list = add(sd.doc, make("ul"));
  eh items[4] = {make("li"), make("li"), make("li"), make("li")};
  for (eh& i : items) add(list, i);
  sd.clear_queues();
  EXPECT_TRUE(list->insert(1, items[1], sd.view));
  EXPECT_TRUE(sd.view->children_changes.is_empty());
  EXPECT_EQ(sd.view->queued_kind(list), 0u);

  list->insert(2, items[0], nullptr);  // a moves before c
  const html::element* order[] = {items[1], items[0], items[2], items[3]};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list->child(i), order[i]);
    EXPECT_EQ(list->child(i)->node_index(), i);
  }
}

TEST(Tree, CyclesAreRefused) {
  eh root = make("div");
  html::element* mid = add(root, make("div"));
  html::element* leaf = add(mid, make("div"));
  html::node_list list;
  list.push(nh(root.ptr()));
  EXPECT_FALSE(leaf->append(root, nullptr));
  EXPECT_FALSE(leaf->insert(0, mid, nullptr));
  EXPECT_FALSE(leaf->append(leaf, nullptr));
  EXPECT_FALSE(mid->insert_nodes(0, list, nullptr));
  EXPECT_FALSE(leaf->replace_child(nullptr, root, nullptr));
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(mid->parent(), root.ptr());
  EXPECT_EQ(leaf->child_count(), 0);
  EXPECT_EQ(mid->child_count(), 1);
}

TEST(Tree, DroppedChildrenNoLongerNameTheirParent) {
  for (int way = 0; way < 3; ++way) {
    shown_document sd;
    html::element* p = add(sd.doc, make("p"));
    eh held = make("b");  // a script holds it
    add(p, held);
    html::element* other = add(p, make("i"));
    eh source = make("p");
    source->append(text(u"copy"), nullptr);
    if (way == 0) p->set_text(tool::wchars(u"new"), nullptr);
    if (way == 1) p->replace_with_text(tool::wchars(u"new"), sd.view);
    if (way == 2) p->replace_children(sd.view, source);
    EXPECT_EQ(held->parent(), nullptr) << way;
    EXPECT_EQ(held->node_index(), -1) << way;
    // Its later detach changes nothing in the former parent.
    int before = p->child_count();
    EXPECT_FALSE(held->detach(false, nullptr));
    EXPECT_EQ(p->child_count(), before);
    EXPECT_EQ(p->child(0)->text(), tool::wstring(way == 2 ? u"copy" : u"new"));
    (void)other;
  }
}

TEST(Tree, RemoveChildActsOnlyOnTheEntryOfThatChild) {
  eh p = make("div");
  html::element* a = add(p, make("a"));
  html::element* b = add(p, make("b"));
  a->set_node_index(1);  // a stale index that names b's entry
  p->remove_child(a);
  EXPECT_EQ(p->child_count(), 2);
  EXPECT_EQ(p->child(1), b);
}

// Removals at the front keep the later children's indexes as a pending shift; every mix of
// removals and insertions anywhere reads the index of each child at its place.
TEST(Tree, ChildIndexesFollowEveryMixOfRemovalsAndInsertions) {
  eh list = make("ul");
  std::vector<eh> gone;
  for (int i = 0; i < 12; ++i) list->append(make("li"), nullptr);
  auto check = [&](const char* step) {
    for (int i = 0; i < list->child_count(); ++i) ASSERT_EQ(list->child(i)->node_index(), i) << step << " at " << i;
    for (const eh& g : gone) ASSERT_EQ(g->node_index(), -1) << step;
  };
  auto remove_at = [&](int i) {
    gone.push_back(eh(static_cast<html::element*>(list->child(i))));
    gone.back()->detach(false, nullptr);
  };
  remove_at(0);
  remove_at(0);
  remove_at(0);
  check("three from the front");
  list->append(make("li"), nullptr);
  check("an append behind a pending shift");
  remove_at(0);
  remove_at(list->child_count() - 1);
  check("the front, then the last");
  remove_at(0);
  remove_at(3);
  check("the front, then the middle");
  remove_at(0);
  list->insert(0, make("li"), nullptr);
  check("the front, then an insertion before everything");
  remove_at(0);
  remove_at(0);
  list->insert(2, make("li"), nullptr);
  check("the front, then an insertion in the middle");
  remove_at(1);
  remove_at(1);
  check("twice at one place inside");
  while (list->child_count()) remove_at(0);
  check("all of them");
}

TEST(Tree, MergeNextEmptiesTheMergedElement) {
  eh p = make("div");
  html::element* a = add(p, make("ul"));
  eh b = make("ul");
  add(p, b);
  add(a, make("li"));
  html::element* moved = add(b, make("li"));
  EXPECT_EQ(a->merge_next(nullptr), 1);
  EXPECT_EQ(a->child_count(), 2);
  EXPECT_EQ(moved->parent(), a);
  EXPECT_EQ(moved->node_index(), 1);
  EXPECT_EQ(b->child_count(), 0);
  EXPECT_EQ(b->parent(), nullptr);
  b->append(make("li"), nullptr);  // the detached element no longer rewrites the moved links
  EXPECT_EQ(moved->parent(), a);
  EXPECT_EQ(moved->node_index(), 1);

  p->append(text(u"t"), nullptr);
  EXPECT_THROW(a->merge_next(nullptr), html::invariant_error);
  eh q = make("div");
  html::element* x = add(q, make("ul"));
  add(q, make("ol"));
  try {
    x->merge_next(nullptr);
    FAIL();
  } catch (const html::invariant_error& e) {
    EXPECT_STREQ(e.what(), "ne->tag == tag");
  }
}

TEST(Tree, SplitElement) {
  eh p = make("div");
  html::element* e = add(p, make("p"));
  set_attr(e, a_id, u"keep");
  set_attr(e, a_class, u"c");
  for (int i = 0; i < 3; ++i) add(e, make("span"));
  EXPECT_TRUE(e->split(nullptr, 3, false).is_null());
  nh tail = e->split(nullptr, 1, false);
  ASSERT_TRUE(tail);
  auto* t = static_cast<html::element*>(tail.ptr());
  EXPECT_EQ(t->tag_id(), e->tag_id());
  EXPECT_FALSE(t->attributes.has(a_id));
  EXPECT_TRUE(t->attributes.has_class(tool::wchars(u"c")));
  EXPECT_EQ(e->child_count(), 1);
  EXPECT_EQ(t->child_count(), 2);
  EXPECT_EQ(t->child(1)->parent(), t);
  EXPECT_EQ(p->child(1), t);
  nh empty = e->split(nullptr, 1, true);
  EXPECT_EQ(static_cast<html::element*>(empty.ptr())->child_count(), 0);

  html::element* generated = add(p, make("li"));
  generated->flags |= html::flag_generated;
  add(generated, make("span"));
  add(generated, make("span"));
  nh para = generated->split(nullptr, 1, false);
  EXPECT_EQ(static_cast<html::element*>(para.ptr())->tag_id(), html::tag::t_p);
}

TEST(Tree, CloneKeepsMaskedStatesAndAttributesOnRequest) {
  eh e = make("div");
  set_attr(e, a_id, u"x");
  add(e, make("span"));
  e->state = ~uint64_t(0);
  eh shallow = e->clone_element(false, false);
  EXPECT_EQ(shallow->state, html::state_clone_mask);
  EXPECT_EQ(shallow->child_count(), 0);
  EXPECT_FALSE(shallow->attributes.has(a_id));
  EXPECT_TRUE(shallow->flags & html::flag_state_initialized);
  nh deep = e->clone();
  auto* d = static_cast<html::element*>(deep.ptr());
  ASSERT_EQ(d->child_count(), 1);
  EXPECT_EQ(d->child(0)->parent(), d);
  EXPECT_TRUE(d->is_equal_node(e));
}

TEST(Tree, UnbindLeavesSharedEmptyStylesAndNoHolders) {
  shown_document sd;
  html::element* outer = add(sd.doc, make("div"));
  html::element* inner = add(outer, make("span"));
  for (html::element* e : {outer, inner}) {
    restyle(e)->display = html::display_block;
    e->holders.push(tool::handle<tool::resource>(new html::layout_data()));
  }
  sd.view->hover_element = inner;
  inner->state |= html::state_hover;
  outer->unbind(sd.view);
  for (html::element* e : {outer, inner}) {
    EXPECT_EQ(e->current_style(), html::style::shared_empty());
    EXPECT_TRUE(e->holders.is_empty());
    EXPECT_EQ(e->flags, 0u);
  }
}

// The view state moves to the parent the element names after the node part ran: for a detach
// that keeps the document, the document.
TEST(Tree, DetachResetsHoverAndPostsTheFocusToTheParent) {
  shown_document sd;
  html::element* p = add(sd.doc, make("div"));
  eh c = make("span");
  add(p, c);
  restyle(c)->display = html::display_block;  // styled: the removal resets its view state
  c->state |= html::state_hover | html::state_focus;
  sd.view->hover_element = c;
  sd.view->focus_element = c;
  sd.view->capture_element = c;
  EXPECT_TRUE(c->detach(false, sd.view));
  EXPECT_EQ(sd.view->hover_element.ptr(), sd.doc.ptr());
  EXPECT_EQ(sd.view->capture_element.ptr(), nullptr);
  EXPECT_FALSE(c->state & (html::state_hover | html::state_focus));
  EXPECT_EQ(sd.view->posted_closures.size(), 1u);
  sd.view->do_idle_now();
  EXPECT_EQ(sd.view->focus_element.ptr(), sd.doc.ptr());
  EXPECT_EQ(p->child_count(), 0);
  EXPECT_TRUE(c->flags & html::flag_state_initialized);  // a temporary detach keeps the state
}

// An element moved before its states came from its attributes loses them, but not the synthetic
// mark: the implied row group stays out of the markup.
TEST(Tree, AMoveKeepsTheSyntheticMark) {
  eh table = make("table");
  eh tbody = make("tbody");
  add(table, tbody);
  tbody->state |= html::state_synthetic | html::state_hover;
  ASSERT_FALSE(tbody->flags & html::flag_state_initialized);
  eh holder = make("div");
  add(holder, table);
  EXPECT_EQ(tbody->state, html::state_synthetic);
}

TEST(Tree, SearchesByIdTagUidAndFor) {
  eh root = make("div");
  html::element* label = add(root, make("label"));
  set_attr(label, a_for, u"f");
  html::element* box = add(root, make("div"));
  html::element* input = add(box, make("input"));
  set_attr(input, a_id, u"f");
  html::element* nested = add(input, make("label"));
  set_attr(nested, a_for, u"g");
  html::element* own = add(nested, make("label"));  // a descendant: never the answer
  set_attr(own, a_for, u"g");

  EXPECT_EQ(root->find_by_id(tool::wchars(u"f"), false, true), input);
  EXPECT_EQ(root->find_by_tag(html::tag::t_input, false, true), input);
  EXPECT_EQ(input->find_nearest_for(tool::wchars(u"f")), label);
  EXPECT_EQ(label->find_nearest_by_id(tool::wchars(u"f"), false), input);
  EXPECT_EQ(input->find_nearest_for(tool::wchars(u"g")), nullptr);
  EXPECT_EQ(root->element_by_uid(input->uid()), input);
  EXPECT_EQ(root->element_by_uid(root->uid() - 1000000), nullptr);
}
}  // namespace
