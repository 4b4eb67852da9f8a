// Merging markup into the rich-text editor: the first merge puts the parsed document in place, a
// later one morphs the live document recording one "merge html" step (bytes after, after undo and
// after redo), kept nodes stay the same objects, the head + body shape is recorded, adjacent
// texts are joined, a merge inside an open transaction pushes nothing, and the selection comes
// from the markup's marks.
#include <gtest/gtest.h>

#include <string>

#include "html/behaviors/rich_merge.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/text_actions.h"
#include "html/dom/document.h"
#include "html/dom/morph_options.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::where;
namespace tag = html::tag;

tool::bytes as_bytes(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }

bool merge(richtext_page& p, const std::string& markup) {
  return p.ed->merge_html(p.view, p.root(), tool::chars("file:///t/merged.htm"), as_bytes(markup), tool::chars("utf-8"),
                          nullptr);
}

int spell_timers(richtext_page& p) {
  int n = 0;
  p.view->remove_timers_if(p.root(), [&](uint64_t id, uint32_t kind) {
    if (id == rich_spellcheck_timer_id && kind == rich_timer_kind) ++n;
    return false;
  });
  return n;
}

const std::string three = "<html><head></head><body><p>one</p><p>two</p><p>three</p></body></html>";
const std::string three_bytes = "<html><head></head><body><p>one</p><p>two</p><p>three</p></body></html>";

TEST(RichMerge, FirstMergePutsTheParsedDocumentInPlaceUnrecorded) {
  richtext_page p("<p>old</p>");
  ASSERT_TRUE(merge(p, three));
  html::document* d = p.ed->nested_document();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(p.bytes(), three_bytes);
  EXPECT_EQ(p.ed->stack_size(), 0u);  // already in shape: nothing recorded
  ASSERT_NE(p.ed->content_body.ptr(), nullptr);
  EXPECT_EQ(p.ed->content_body->tag_id(), int(tag::t_body));
  EXPECT_EQ(p.ed->root(), p.ed->content_body.ptr());
}

TEST(RichMerge, IdenticalMarkupRecordsNothingButResetsTheSelectionAndSchedulesAPass) {
  richtext_page p("");
  ASSERT_TRUE(merge(p, three));
  p.lay();
  p.take_events();
  html::element* para = p.find(tag::t_p, 1);
  p.ed->set_selection(p.view, html::bookmark(para->child(0), 1, false), html::bookmark());
  p.view->kill_timer(p.root(), rich_spellcheck_timer_id, rich_timer_kind);
  ASSERT_TRUE(merge(p, three));
  EXPECT_EQ(p.ed->stack_size(), 0u);
  EXPECT_EQ(p.bytes(), three_bytes);
  EXPECT_FALSE(p.ed->caret().valid());
  EXPECT_EQ(spell_timers(p), 1);
  for (const std::string& e : p.take_events()) EXPECT_EQ(e.rfind("changed", 0), std::string::npos) << e;
}

TEST(RichMerge, OneChangedWordIsOneReplaceTextAndKeepsTheOtherParagraphs) {
  richtext_page p("");
  ASSERT_TRUE(merge(p, three));
  p.lay();
  p.take_events();
  html::element* first = p.find(tag::t_p, 0);
  html::element* third = p.find(tag::t_p, 2);
  html::node* second_text = p.find(tag::t_p, 1)->child(0);
  const std::string changed = "<html><head></head><body><p>one</p><p>TWO</p><p>three</p></body></html>";
  ASSERT_TRUE(merge(p, changed));
  EXPECT_EQ(p.bytes(), changed);
  ASSERT_EQ(p.ed->stack_size(), 1u);
  action* step = p.ed->top_action();
  EXPECT_EQ(step->atomic_count(), 1u);
  EXPECT_NE(dynamic_cast<replace_text*>(step->atomics.ptr()), nullptr);
  EXPECT_EQ(p.find(tag::t_p, 0), first);
  EXPECT_EQ(p.find(tag::t_p, 2), third);
  EXPECT_EQ(p.find(tag::t_p, 1)->child(0), second_text);
  // "merge html" is no known kind: the change reports 7.
  bool kind7 = false;
  for (const std::string& e : p.take_events()) kind7 = kind7 || e == "changed 7";
  EXPECT_TRUE(kind7);
  p.expect_one_step(three_bytes, changed);
}

TEST(RichMerge, StructuralChangesUndoToTheExactBytes) {
  struct row {
    const char* name;
    const char* after;
    const char* bytes;
  };
  const row rows[] = {
      {"paragraph inserted", "<html><head></head><body><p>one</p><p>new</p><p>two</p><p>three</p></body></html>",
       "<html><head></head><body><p>one</p><p>new</p><p>two</p><p>three</p></body></html>"},
      {"paragraph removed", "<html><head></head><body><p>one</p><p>three</p></body></html>",
       "<html><head></head><body><p>one</p><p>three</p></body></html>"},
      {"tag changed", "<html><head></head><body><p>one</p><div>two</div><p>three</p></body></html>",
       "<html><head></head><body><p>one</p><div>two</div><p>three</p></body></html>"},
      {"attribute changed", "<html><head></head><body><p>one</p><p class=x>two</p><p>three</p></body></html>",
       "<html><head></head><body><p>one</p><p class=\"x\">two</p><p>three</p></body></html>"},
      {"style moved into a created head", "<html><body><style>p{}</style><p>one</p></body></html>",
       "<html><head><style>p{}</style></head><body><p>one</p></body></html>"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    richtext_page p("");
    const std::string start = std::string(r.name) == std::string("style moved into a created head")
                                  ? "<html><body><p>one</p></body></html>"
                                  : three;
    ASSERT_TRUE(merge(p, start));
    const std::string before = p.bytes();
    p.lay();
    ASSERT_TRUE(merge(p, r.after));
    EXPECT_EQ(p.bytes(), r.bytes);
    p.lay();
    p.expect_one_step(before, r.bytes);
  }
}

TEST(RichMerge, TextsLeftSideBySideAreJoined) {
  richtext_page p("");
  ASSERT_TRUE(merge(p, "<html><body><p>x</p></body></html>"));
  p.lay();
  // The stray style leaves the body: the texts on both sides of it become one.
  ASSERT_TRUE(merge(p, "<html><body>a<style>p{}</style>b</body></html>"));
  html::element* body = p.ed->content_body;
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->child_count(), 1);
  EXPECT_EQ(editor_test::narrow(body->child(0)->chars()), "ab");
  EXPECT_EQ(p.bytes(), "<html><head><style>p{}</style></head><body>ab</body></html>");
  p.lay();
  p.expect_one_step("<html><body><p>x</p></body></html>", p.bytes());
}

TEST(RichMerge, InsideAnOpenTransactionNothingIsPushed) {
  richtext_page p("");
  ASSERT_TRUE(merge(p, three));
  p.lay();
  tool::handle<action> open(new range_action(*p.ed, u"script"));
  p.ed->open_transaction = open;
  ASSERT_TRUE(merge(p, "<html><head></head><body><p>one</p><p>2</p><p>three</p></body></html>"));
  p.ed->open_transaction = nullptr;
  EXPECT_EQ(p.ed->stack_size(), 0u);
  EXPECT_EQ(open->atomic_count(), 1u);
  p.ed->push_action(p.view, open);
  p.lay();
  p.expect_one_step(three_bytes, "<html><head></head><body><p>one</p><p>2</p><p>three</p></body></html>");
}

TEST(RichMerge, EmptyMarkupOnlyClearsTheSelection) {
  richtext_page p("<p>|keep</p>");
  p.select_marks();
  ASSERT_TRUE(merge(p, ""));
  EXPECT_EQ(p.bytes(), "<p>keep</p>");
  EXPECT_FALSE(p.ed->caret().valid());
  EXPECT_EQ(p.ed->nested_document(), nullptr);
}

TEST(RichMerge, SelectionComesFromTheMarksAndFocusReturns) {
  richtext_page p("");
  ASSERT_TRUE(merge(p, three));
  p.lay();
  p.view->set_focus_element(p.root(), 0);
  // U+0086 before "w", U+0087 after it, in UTF-8.
  ASSERT_TRUE(merge(p, "<html><head></head><body><p>one</p><p>t\xC2\x86w\xC2\x87o</p><p>three</p></body></html>"));
  EXPECT_EQ(p.bytes(), three_bytes);
  EXPECT_EQ(p.ed->stack_size(), 0u);
  EXPECT_EQ(where(p.ed->caret()), "'two'@1");
  EXPECT_EQ(where(p.ed->anchor()), "'two'@2");
  EXPECT_EQ(p.view->focus_element.ptr(), p.root());
}

// Options that take every text change themselves, counting them: the extra options of a merge
// see the changes before the recording morph.
struct counting_options : html::morph_options {
  counting_options() : html::morph_options(true) {}
  bool change_text(html::node*, tool::wchars) override {
    ++texts;
    return true;
  }
  int texts = 0;
};

TEST(RichMerge, PlainMorphOffersEveryChangeToTheOptions) {
  richtext_page p("<p>a</p><p>b</p>");
  html::behavior::set_tree_morpher(nullptr);
  tool::handle<html::element> source(new html::element(uint32_t(tag::t_div)));
  tool::handle<html::element> para(new html::element(uint32_t(tag::t_p)));
  para->append(tool::handle<html::node>(new html::text(u"z")), nullptr);
  source->append(para, nullptr);
  html::element* kept = p.find(tag::t_p, 0);
  counting_options o;
  html::behavior::morph_children_of(p.view, o, p.root(), source);
  EXPECT_EQ(o.texts, 1);
  EXPECT_EQ(p.bytes(), "<p>z</p>");
  EXPECT_EQ(p.find(tag::t_p, 0), kept);
}

}  // namespace

namespace {

// A node moved into another parent lands at the index asked for; only a move within its own
// parent past its old place lands one earlier, the node being out of the list first.
TEST(RichMerge, RecordedMovesLandWhereAsked) {
  struct row {
    const char* name;
    bool same_parent;
    int from, to;
    const char* bytes;
  };
  const row rows[] = {
      {"into another parent", false, 0, 2, "<p>a</p><div><b>1</b><u>2</u><i>n</i><s>3</s></div>"},
      {"later in its parent", true, 0, 3, "<p>a</p><div><b>1</b><u>2</u><i>n</i><s>3</s></div>"},
      {"earlier in its parent", true, 3, 0, "<p>a</p><div><s>3</s><i>n</i><b>1</b><u>2</u></div>"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    richtext_page p(r.same_parent ? "<p>a</p><div><i>n</i><b>1</b><u>2</u><s>3</s></div>"
                                  : "<p><i>n</i>a</p><div><b>1</b><u>2</u><s>3</s></div>");
    const std::string before = p.bytes();
    html::element* div = p.find(tag::t_div);
    html::node* moved = r.same_parent ? div->child(r.from) : p.find(tag::t_p)->child(0);
    tool::handle<action> act(new range_action(*p.ed, u"merge html"));
    std::unique_ptr<html::morph_options> o = recording_morph_options(p.view, act, *p.ed);
    EXPECT_FALSE(o->reposition_node(div, r.to, moved));
    EXPECT_EQ(p.bytes(), r.bytes);
    p.ed->push_action(p.view, act);
    p.lay();
    p.expect_one_step(before, r.bytes);
  }
}

}  // namespace
