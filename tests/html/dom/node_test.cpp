// Nodes and text runs: uids, the two counts, white space, marks, splitting, merging and the caret
// steps inside a text.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dom_fixture.h"
#include "html/dom/invariant_error.h"
#include "html/dom/mark_names.h"

using namespace dom_test;

namespace {

// Counts its own destruction.
struct counted_text : html::text {
  explicit counted_text(int& deaths) : html::text(tool::wchars(u"x")), deaths(deaths) {}
  ~counted_text() override { ++deaths; }
  int& deaths;
};

}  // namespace

TEST(NodeUid, FirstNodesOfAProcessAreMinus1001And1002) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child re-runs the binary: a fresh counter
  EXPECT_EXIT(
      {
        nh a = text(u"a");
        nh b = text(u"b");
        std::exit(a->uid() == -1001 && b->uid() == -1002 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(NodeUid, UidsAreBelowMinus1000AndDistinct) {
  nh a = text(u"a");
  eh b = make("div");
  EXPECT_LT(a->uid(), -1000);
  EXPECT_EQ(b->uid(), a->uid() - 1);
}

TEST(NodeCounts, DeletedExactlyWhenTheSecondCountReachesZero) {
  int deaths = 0;
  auto* t = new counted_text(deaths);
  t->add_ref();
  t->add_ref_external();
  t->release();
  EXPECT_EQ(deaths, 0);  // the host still holds it
  t->add_ref();
  t->release_external();
  EXPECT_EQ(deaths, 0);  // the engine still holds it
  t->release();
  EXPECT_EQ(deaths, 1);
}

TEST(NodeCounts, HostHeldTextOutlivesItsParent) {
  eh p = make("p");
  html::node* t = new html::text(tool::wchars(u"kept"));
  t->add_ref_external();
  p->append(t, nullptr);
  EXPECT_EQ(t->parent(), p.ptr());
  p = nullptr;  // the parent dies; the text stays
  EXPECT_EQ(t->parent(), nullptr);
  EXPECT_EQ(t->document(), nullptr);
  EXPECT_EQ(t->text().view(), tool::wchars(u"kept"));
  t->release_external();
}

TEST(NodeCounts, ExternallyHeldElementKeepsItsChildrenAfterFinalRelease) {
  eh p = make("div");
  html::element* kept = add(p, make("ul"));
  add(kept, make("li"));
  kept->add_ref_external();
  p = nullptr;
  ASSERT_EQ(kept->child_count(), 1);
  EXPECT_EQ(kept->child(0)->parent(), nullptr);  // the children no longer name it
  kept->release_external();
}

TEST(NodeCounts, ReleasingATreeUnlinksWhatOutlivesItAndFreesTheRest) {
  int deaths = 0;
  eh root = make("div");
  html::element* p = add(root, make("p"));
  for (int i = 0; i < 3; ++i) p->append(new counted_text(deaths), nullptr);
  nh held_text(new counted_text(deaths));  // an engine handle outside the tree
  p->append(held_text, nullptr);
  eh held_span = make("span");
  root->append(held_span, nullptr);
  add(held_span, make("b"));
  p->append(new counted_text(deaths), nullptr);
  EXPECT_EQ(held_text->node_index(), 3);

  root = nullptr;
  EXPECT_EQ(deaths, 4);  // every text but the held one
  EXPECT_EQ(held_text->parent(), nullptr);
  EXPECT_EQ(held_text->node_index(), -1);
  EXPECT_EQ(held_span->parent(), nullptr);
  EXPECT_EQ(held_span->node_index(), -1);
  ASSERT_EQ(held_span->child_count(), 1);  // its own subtree stays whole
  EXPECT_EQ(held_span->child(0)->parent(), held_span.ptr());
  held_text = nullptr;
  EXPECT_EQ(deaths, 5);
}

TEST(Text, IsSpace) {
  struct row {
    const char16_t* chars;
    bool space;
  } rows[] = {
      {u"", true},        {u" \t\r\n", true}, {u"\u000B\u000C", true}, {u"\u00A0", false},
      {u" \u00A0 ", false}, {u"\u3000", true},  {u"\u2028\u2029", true}, {u" x", false},
  };
  for (const row& r : rows) EXPECT_EQ(text(r.chars)->is_space(), r.space) << tool::string(tool::wchars(r.chars)).c_str();
  html::comment c(tool::wchars(u"not blank"));
  EXPECT_TRUE(c.is_space());
  EXPECT_FALSE(c.is_text());
}

TEST(Text, SetCharsAnswersWhetherItChangedAndAsksForARebuild) {
  shown_document sd;
  html::element* p = add(sd.doc, make("p"));
  nh t = text(u"one");
  p->append(t, nullptr);
  sd.clear_queues();
  EXPECT_FALSE(t->set_chars(tool::wchars(u"one"), sd.view));
  EXPECT_TRUE(sd.view->updates.is_empty());
  EXPECT_TRUE(t->set_chars(tool::wchars(u"two"), sd.view));
  EXPECT_EQ(t->chars(), tool::wchars(u"two"));
  // p is no block: the containing block is the topmost ancestor, the document
  EXPECT_EQ(sd.view->queued_kind(sd.doc), html::update_relayout);
}

TEST(Text, MarksFollowTheTextLength) {
  nh t = text(u"abc");
  EXPECT_FALSE(t->set_marks(3, 1));
  EXPECT_TRUE(t->set_marks(1, 0x0005));
  EXPECT_FALSE(t->set_marks(1, 0x0005));
  EXPECT_EQ(t->marks(1), 0x0005);
  EXPECT_EQ(t->marks(0), 0);
  EXPECT_EQ(t->marks(-1), 0);
  uint16_t bit = html::name_bit16(tool::chars("node-test-mark"));
  ASSERT_NE(bit, 0);
  t->set_marks(2, bit);
  t->set_marks(1, uint16_t(~bit));
  EXPECT_TRUE(t->has_mark(2, tool::chars("node-test-mark")));
  EXPECT_FALSE(t->has_mark(1, tool::chars("node-test-mark")));
}

TEST(Text, Split) {
  eh p = make("p");
  nh t = text(u"hello");
  p->append(t, nullptr);
  EXPECT_TRUE(text(u"orphan")->split(nullptr, 2, false).is_null());
  EXPECT_TRUE(t->split(nullptr, 0, false).is_null());
  EXPECT_TRUE(t->split(nullptr, 5, false).is_null());
  ASSERT_EQ(p->child_count(), 1);

  nh tail = t->split(nullptr, 2, false);
  ASSERT_TRUE(tail);
  EXPECT_EQ(t->chars(), tool::wchars(u"he"));
  EXPECT_EQ(tail->chars(), tool::wchars(u"llo"));
  EXPECT_EQ(p->child(1), tail.ptr());
  EXPECT_EQ(tail->node_index(), 1);

  nh empty = tail->split(nullptr, 3, true);  // forced at the end: an empty node after it
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->chars().empty());
  EXPECT_EQ(p->child_count(), 3);
}

TEST(Text, MergeNext) {
  eh p = make("p");
  nh a = text(u"ab");
  nh b = text(u"cde");
  p->append(a, nullptr);
  p->append(b, nullptr);
  EXPECT_EQ(a->merge_next(nullptr), 2);
  EXPECT_EQ(a->chars(), tool::wchars(u"abcde"));
  EXPECT_EQ(p->child_count(), 1);
  EXPECT_EQ(b->parent(), nullptr);

  p->append(nh(new html::comment(tool::wchars(u"c"))), nullptr);
  EXPECT_THROW(
      {
        try {
          a->merge_next(nullptr);
        } catch (const html::invariant_error& e) {
          EXPECT_STREQ(e.what(), "nn && nn->is_text()");
          throw;
        }
      },
      html::invariant_error);
  EXPECT_EQ(a->chars(), tool::wchars(u"abcde"));
}

TEST(Text, Positions) {
  nh empty = text(u"");
  EXPECT_EQ(empty->end_position(), html::bookmark(empty, 0, false));
  nh t = text(u"ab");
  EXPECT_EQ(t->end_position(), html::bookmark(t, 1, true));

  html::bookmark pos(t, 0, false);
  char16_t c = 0;
  t->next_char(pos, c);
  EXPECT_EQ(c, u'a');
  EXPECT_TRUE(pos.after);
  t->next_char(pos, c);  // after 'a' becomes before 'b'
  EXPECT_EQ(pos, html::bookmark(t, 1, false));
  EXPECT_EQ(c, 0);

  html::bookmark surrogate(nh(), 0, true);
  nh pair = text(u"\U0001F600x");
  surrogate.node = pair;
  pair->normalize_position(surrogate);  // after the pair: before 'x'
  EXPECT_EQ(surrogate, html::bookmark(pair, 2, false));

  html::bookmark far(t, 9, false);
  t->clamp_position(far);
  EXPECT_EQ(far, html::bookmark(t, 1, true));
}

TEST(Text, MovePositionOutsideATextBlockLeavesTheNode) {
  eh p = make("p");
  nh t = text(u"abc");
  p->append(t, nullptr);
  html::bookmark pos(t, 1, false);
  EXPECT_TRUE(t->move_position(nullptr, pos, 2, nullptr));
  EXPECT_EQ(pos, html::bookmark(p, 0, true));
  pos = html::bookmark(t, 1, false);
  EXPECT_TRUE(t->move_position(nullptr, pos, 0, nullptr));
  EXPECT_EQ(pos, html::bookmark(p, 0, false));

  tool::handle<html::style> rtl = restyle(p);
  rtl->direction = 1;
  pos = html::bookmark(t, 1, false);
  t->move_position(nullptr, pos, 0, nullptr);  // left is after the node in right-to-left text
  EXPECT_EQ(pos, html::bookmark(p, 0, true));
}

TEST(Node, DetachedFromADocumentStillFindsItsDocumentAndView) {
  shown_document sd;
  html::element* div = add(sd.doc, make("div"));
  nh t = text(u"t");
  div->append(t, nullptr);
  html::element* body = add(sd.doc, make("body"));
  tool::handle<html::element> hold(body);
  EXPECT_TRUE(body->detach(false, nullptr));
  EXPECT_FALSE(body->is_connected());
  EXPECT_EQ(body->document(), sd.doc.ptr());
  EXPECT_EQ(body->view(), sd.view.ptr());
  EXPECT_TRUE(t->detach(true, nullptr));
  EXPECT_EQ(t->document(), nullptr);
}

TEST(Node, EqualityIsStructural) {
  auto tree = [](const char16_t* id, const char16_t* words) {
    eh d = make("div");
    set_attr(d, html::attribute_names::a_id, id);
    set_attr(d, html::attribute_names::a_title, words);  // not part of the identity
    nh t = text(words);
    d->append(t, nullptr);
    return d;
  };
  EXPECT_TRUE(tree(u"a", u"x")->is_equal_node(tree(u"a", u"x")));
  EXPECT_FALSE(tree(u"a", u"x")->is_equal_node(tree(u"b", u"x")));
  EXPECT_FALSE(tree(u"a", u"x")->is_equal_node(tree(u"a", u"y")));
  html::comment c1(tool::wchars(u"c")), c2(tool::wchars(u"c"));
  EXPECT_FALSE(c1.is_equal_node(&c2));
}
